/*
 * Writes screens as PNG files, each under a temporary name first and then moved to its own.
 * PagePictures keeps the state of the current page: waiting may take a plot's picture early, done
 * takes one if it is still due, counts the page and clears the state for the next. PictureDevice
 * drives this from the device calls it passes on to the inner device.
 */
#include "shell/page_pictures.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "shell/render.hpp"
#include "shell/write_failure.hpp"

// On false, errno holds the reason; with replace off, EEXIST means that the name is taken, which
// take relies on to try another.
bool put_picture(const Image& image, const std::string& path, bool replace) {
    const std::size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    // A short name of our own (the picture's may be as long as a name can be), made with O_EXCL so
    // that it is no file of anybody else's, with the mode a new file gets.
    std::string temp;
    for (int n = 0;; ++n) {
        temp = dir + ".picture-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            break;
        }
        if (errno != EEXIST || n == 1000) return false;
    }
    // Cleared so that a write_png failure that sets no errno is told as EIO below, not as some
    // older error.
    errno = 0;
    bool ok = write_png(image, temp);
    if (ok && replace) {
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    } else if (ok) {
#ifdef RENAME_NOREPLACE
        ok = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0;
        // file systems that cannot rename without replacing: a hard link is just as exclusive
        if (!ok && (errno == EINVAL || errno == ENOSYS)) ok = ::link(temp.c_str(), path.c_str()) == 0;
#else
        ok = ::link(temp.c_str(), path.c_str()) == 0;
#endif
    }
    if (ok && replace) return true;
    const int e = errno != 0 ? errno : EIO;
    ::unlink(temp.c_str());  // after a link the picture keeps its own name only; after a failure, none
    if (ok) return true;
    errno = e;
    return false;
}

void PagePictures::take(const Machine& m) {
    // Set before the write: if that throws, done does not try the same page again and returns an
    // empty path.
    taken_ = true;
    const Image image = render(m);
    for (int tries = 0;; ++tries) {
        ++pictures_;
        // pages_ counts finished pages, so the current one is pages_ + 1; pictures_ grows with
        // each try, so a taken number 3 leads on to 4.
        const std::string path = path_(pages_ + 1, pictures_);
        if (put_picture(image, path, !keep_existing_)) {
            taken_path_ = path;
            return;
        }
        if (errno != EEXIST || !keep_existing_ || tries == 10000)
            throw WriteFailed{WriteFailed::File::Picture, path, errno};
    }
}

void PagePictures::waiting(const Machine& m) {
    if (!taken_ && m.mode == Mode::Plot) take(m);
}

std::string PagePictures::done(const Machine& m) {
    // A text page without a picture still counts: after one, a plot on the second page becomes
    // page-0002.png.
    if (!taken_ && (text_pages_ || m.mode == Mode::Plot)) take(m);
    ++pages_;
    std::string path = taken_ ? taken_path_ : "";
    taken_ = false;
    taken_path_.clear();
    return path;
}

std::string page_picture_path(const std::string& dir, int page) {
    char name[32];
    std::snprintf(name, sizeof name, "/page-%04d.png", page);
    return dir + name;
}

namespace {

class PictureDevice final : public ForwardingDevice {
public:
    PictureDevice(std::unique_ptr<Device> inner, const std::string& dir, bool text_pages)
        : ForwardingDevice(std::move(inner)),
          pictures_([dir](int page, int) { return page_picture_path(dir, page); }, text_pages) {}

    Key wait_key(const Machine& m) override {
        pictures_.waiting(m);
        return ForwardingDevice::wait_key(m);
    }
    void page_done(const Machine& m) override {
        ForwardingDevice::page_done(m);
        pictures_.done(m);
    }
    void error_stop(const Machine& m) override {
        // Taken before the inner stop, which may wait for a key.
        pictures_.done(m);
        ForwardingDevice::error_stop(m);
    }

private:
    PagePictures pictures_;
};

}  // namespace

std::unique_ptr<Device> with_page_pictures(std::unique_ptr<Device> inner, const std::string& dir,
                                           bool text_pages) {
    return std::make_unique<PictureDevice>(std::move(inner), dir, text_pages);
}
