#include "shell/output_dir.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string output_dir_problem(const std::string& dir) {
    struct stat st{};
    if (::stat(dir.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
    // new files need write and search permission on the directory (and a writable file system)
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    return "";
}
