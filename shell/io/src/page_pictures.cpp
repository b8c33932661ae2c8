#include "shell/page_pictures.hpp"

#include <cerrno>
#include <cstdio>

#include "shell/render.hpp"
#include "shell/write_failure.hpp"

void PagePictures::take(const Machine& m) {
    taken_ = true;
    ++pictures_;
    const std::string path = path_(pages_ + 1, pictures_);
    errno = 0;
    if (!write_png(render(m), path)) throw WriteFailed{WriteFailed::File::Picture, path, errno};
    taken_path_ = path;
}

void PagePictures::waiting(const Machine& m) {
    if (!taken_ && m.mode == Mode::Plot) take(m);
}

std::string PagePictures::done(const Machine& m) {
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

class PictureDevice final : public Device {
public:
    PictureDevice(std::unique_ptr<Device> inner, const std::string& dir, bool text_pages)
        : inner_(std::move(inner)),
          pictures_([dir](int page, int) { return page_picture_path(dir, page); }, text_pages) {}

    Key wait_key(const Machine& m) override {
        pictures_.waiting(m);
        return inner_->wait_key(m);
    }
    void pause(const Machine& m, double seconds) override { inner_->pause(m, seconds); }
    void page_done(const Machine& m) override {
        inner_->page_done(m);
        pictures_.done(m);
    }
    void show(const Machine& m) override { inner_->show(m); }
    void exec(const Machine& m, const std::string& path) override { inner_->exec(m, path); }
    void error_stop(const Machine& m) override {
        pictures_.done(m);
        inner_->error_stop(m);
    }

private:
    std::unique_ptr<Device> inner_;
    PagePictures pictures_;
};

}  // namespace

std::unique_ptr<Device> with_page_pictures(std::unique_ptr<Device> inner, const std::string& dir,
                                           bool text_pages) {
    return std::make_unique<PictureDevice>(std::move(inner), dir, text_pages);
}
