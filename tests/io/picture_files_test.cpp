// Picture files are put into place whole: a symlink at the name is replaced and never followed, a
// picture beside a log never takes the place of a file there, and nothing half-written is left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/page_pictures.hpp"
#include "shell/render.hpp"
#include "shell/session_log.hpp"
#include "tests/support/png_file.hpp"
#include "tests/support/program_run.hpp"

namespace fs = std::filesystem;

namespace {

// Fills the picture with zeros and sets each seventh byte to 0xAA. Since 7 is not a multiple of 3,
// the marks move through the channels: byte 0 is channel 0 of pixel 0, byte 7 channel 1 of pixel
// 2, byte 14 channel 2 of pixel 4. Swapped channels or shifted pixels therefore show when the
// picture is read back.
Image test_image() {
    Image img;
    img.rgb.assign(3 * static_cast<std::size_t>(kImageW) * kImageH, 0);
    for (std::size_t i = 0; i < img.rgb.size(); i += 7) img.rgb[i] = 0xAA;
    return img;
}

std::string text_of(const fs::path& p) { return program_run::slurp(p); }

// Tells a leftover by the start of its name: rfind from position 0 can match there and nowhere
// else. A leftover under another prefix would go unseen, so the prefix has to stay in step with
// the writer.
bool temporary_left(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(".picture-", 0) == 0) return true;
    return false;
}

}  // namespace

TEST(PictureFiles, PutIntoPlaceReplacingALinkNotItsTarget) {
    enum class At { Nothing, File, LinkToFile, DanglingLink };
    struct Case {
        const char* what;
        At at;
        bool replace;
        bool ok;  // the picture is at the name
    };
    const Case cases[] = {
        {"a new name", At::Nothing, true, true},
        {"an old picture", At::File, true, true},
        {"a symlink to a file", At::LinkToFile, true, true},
        {"a dangling symlink", At::DanglingLink, true, true},
        {"kept: a new name", At::Nothing, false, true},
        {"kept: a file", At::File, false, false},
        {"kept: a symlink to a file", At::LinkToFile, false, false},
        {"kept: a dangling symlink", At::DanglingLink, false, false},
    };
    const Image image = test_image();
    for (const Case& k : cases) {
        // The new-name cases need p.png to be absent, so the directory must not carry over what
        // the previous case made.
        const fs::path dir = program_run::fresh_dir("picture-files");
        const fs::path path = dir / "p.png", target = dir / "target.txt";
        // The stream is a temporary: it is closed at the end of the statement, so the text is on
        // disk before the picture is put.
        if (k.at == At::File) std::ofstream(path) << "old";
        if (k.at == At::LinkToFile) std::ofstream(target) << "target";
        // The link's text is relative and resolves beside the link. For the dangling case
        // target.txt was not created above.
        if (k.at == At::LinkToFile || k.at == At::DanglingLink) fs::create_symlink("target.txt", path);

        // Cleared so that an EEXIST left by an earlier case cannot satisfy the check below.
        errno = 0;
        EXPECT_EQ(put_picture(image, path.string(), k.replace), k.ok) << k.what;
        if (k.ok) {
            // Reading the picture back would follow a link, so this check is what tells a replaced
            // link from an overwritten target.
            EXPECT_FALSE(fs::is_symlink(path)) << k.what;
            EXPECT_EQ(png_file::read_png(path), image) << k.what;
        } else {
            EXPECT_EQ(errno, EEXIST) << k.what;
            if (k.at == At::File) EXPECT_EQ(text_of(path), "old") << k.what;
            else EXPECT_TRUE(fs::is_symlink(path)) << k.what;
        }
        // whatever a link points at is left alone; a dangling one stays dangling
        if (k.at == At::LinkToFile) EXPECT_EQ(text_of(target), "target") << k.what;
        else EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << k.what;
        EXPECT_FALSE(temporary_left(dir)) << k.what;
    }
}

TEST(PictureFiles, FailureLeavesNothingAndSaysWhy) {
    const fs::path dir = program_run::fresh_dir("picture-files");
    errno = 0;
    EXPECT_FALSE(put_picture(test_image(), (dir / "gone" / "p.png").string()));
    EXPECT_EQ(errno, ENOENT);
    fs::create_directory(dir / "p.png");  // a directory where the picture would go
    errno = 0;
    EXPECT_FALSE(put_picture(test_image(), (dir / "p.png").string()));
    // A nonzero errno is enough here; no particular code is asked for.
    EXPECT_NE(errno, 0);
    EXPECT_FALSE(temporary_left(dir));
}

TEST(LogPictures, NumberedOnFromThePicturesThere) {
    const fs::path dir = program_run::fresh_dir("log-pictures");
    const std::string log = (dir / "log.txt").string();
    EXPECT_EQ(last_picture_beside(log), 0);
    // Two names count, 0001 and 0012. The others each break the pattern once: a further extension,
    // a letter among the digits, three digits, another log's name, a longer name that ends in this
    // one, no extension.
    for (const char* name : {"log.txt-0001.png", "log.txt-0012.png", "log.txt-0099.png.bak", "log.txt-00x1.png",
                             "log.txt-123.png", "other.txt-0500.png", "xlog.txt-0400.png", "log.txt-0300"})
        std::ofstream(dir / name) << "";
    EXPECT_EQ(last_picture_beside(log), 12);
    // Five digits are accepted where three were not, so numbering can run past 9999.
    std::ofstream(dir / "log.txt-12345.png") << "";
    EXPECT_EQ(last_picture_beside(log), 12345);
    EXPECT_EQ(last_picture_beside("log-in-no-such-dir/x.txt"), 0);
    // a log's name may hold anything: its record keeps one line
    EXPECT_EQ(picture_line("a\nb\033]0;x\a.txt-0001.png"), "[picture: a\\nb\\e]0;x?.txt-0001.png]");
}
