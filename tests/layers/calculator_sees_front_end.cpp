// Must not compile: a calculator sees the core layer only, never a front-end or what is made of a
// machine. The build's layer test builds this and expects the include to be missing.
#include "shell/console.hpp"
#include LAYER_HEADER
