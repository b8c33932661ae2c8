// The terminal's bytes, all pure, so that the tests can check them: frames, colours, the view of a
// small terminal, images and what the terminal answers about itself.
#pragma once

#include "shell/term_colours.hpp"
#include "shell/term_detect.hpp"
#include "shell/term_frame.hpp"
#include "shell/term_image.hpp"
#include "shell/term_view.hpp"
