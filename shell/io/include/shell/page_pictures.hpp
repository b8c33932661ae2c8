// Pictures of the pages as PNG files. A plot page is taken when it is complete: at the first wait
// for a key on it, before the answer is echoed (a scale prompt on the last row would scroll the plot
// away). A page that ends without a wait, and every text page where those are wanted, is taken when
// it is done.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/device.hpp"
#include "shell/render.hpp"

class PagePictures {
public:
    // path(page, picture): the file of the picture of page `page` (counted from 1 over every page
    // done), the `picture`-th picture taken.
    using Namer = std::function<std::string(int page, int picture)>;
    // With `keep_existing`, a picture never replaces a file: where its name is taken, the next
    // picture's name is tried.
    PagePictures(Namer path, bool text_pages, bool keep_existing = false)
        : path_(std::move(path)), text_pages_(text_pages), keep_existing_(keep_existing) {}

    // The program waits for a key on `m`.
    void waiting(const Machine& m);
    // The page on `m` is done. The path of its picture, "" if it has none. A picture that cannot be
    // written throws WriteFailed.
    std::string done(const Machine& m);

private:
    void take(const Machine& m);

    Namer path_;
    bool text_pages_;
    bool keep_existing_;
    int pages_ = 0;     // pages done
    int pictures_ = 0;  // pictures taken
    bool taken_ = false;
    std::string taken_path_;
};

// `inner`, with every plot page also written as DIR/page-NNNN.png (NNNN: the page's number, as in the
// transcript of pipe mode); with `text_pages`, every text page too.
std::unique_ptr<Device> with_page_pictures(std::unique_ptr<Device> inner, const std::string& dir,
                                           bool text_pages);

// DIR/page-NNNN.png
std::string page_picture_path(const std::string& dir, int page);

// Writes `image` as a PNG file at `path`: into a new file beside it that is then renamed into place,
// so that nobody sees half a picture and a symlink at `path` is replaced, never followed. With
// `replace` false whatever is at `path` stays, and the write fails with EEXIST. False with errno set
// when the picture could not be written; no temporary file is left then.
bool put_picture(const Image& image, const std::string& path, bool replace = true);
