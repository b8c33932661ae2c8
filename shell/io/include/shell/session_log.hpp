// The session log: a device that shows everything through another one and appends every page the
// user saw to a file, in the page format of pipe mode. What the other device shows does not change.
// Each record (the heading, a page) is in the file whole or not at all.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "shell/device.hpp"
#include "shell/page_pictures.hpp"
#include "shell/transcript.hpp"

// Opens `path` for appending, creating it with mode 0666 less the umask; -1 with errno on failure
// (ENXIO: a FIFO that no program reads).
int open_session_log(const std::string& path);

// The line that starts a program's part of the log: the program's name and the local date and time.
std::string session_heading(std::string_view program, std::time_t when);

class SessionLog final : public Device {
public:
    // Takes over `fd` (from open_session_log) and writes `heading` to it as the first line. A write
    // to the log that fails throws WriteFailed naming `path`; the fd is closed then.
    SessionLog(std::unique_ptr<Device> inner, int fd, std::string_view program, std::string_view heading,
               std::string_view path = {});
    // Ends the inner device first (a terminal is restored), then says on standard error if the log's
    // last page, written at exit, could not be written.
    ~SessionLog() override;

    Key wait_key(const Machine& m) override;
    void pause(const Machine& m, double seconds) override;
    // The page as pipe mode writes it; also the page shown when the input ends.
    void page_done(const Machine& m) override;
    void show(const Machine& m) override;
    void exec(const Machine& m, const std::string& path) override;
    // The page with the error line is the last one.
    void error_stop(const Machine& m) override;

    // Every plot page also as a picture beside the log, `log_path`-0001.png, -0002.png, ..., numbered
    // on from the pictures of the sessions before and never in place of a file; the page's record in
    // the log starts with a line that names it. Only for a log that is a regular file.
    void pictures_beside(const std::string& log_path);

    // The error of the first write that failed, 0 if none.
    int error() const { return error_; }

private:
    static void at_exit();
    void seen(const Machine& m) { last_ = &m; }
    void write_page(const Machine& m, bool may_throw = true);
    // Appends `record` whole; false with errno set if it could not be, and the file as it was.
    bool append(std::string_view record);
    std::string picture_of(const Machine& m, bool may_throw);

    std::unique_ptr<Device> inner_;
    int fd_;
    std::string program_;
    std::string path_;  // as messages name the file
    int error_ = 0;
    bool thrown_ = false;
    // The machine of the latest call: a stop signal ends the program from inside a wait, and the
    // page on the screen then is the last one.
    const Machine* last_ = nullptr;
    bool ended_ = false;
    Transcript transcript_;
    std::unique_ptr<PagePictures> pictures_;
};

// The line of a log record that names the picture of its page, its control characters shown.
std::string picture_line(const std::string& file_name);

// The highest NNNN of the pictures `log_path`-NNNN.png there are; 0 if none.
int last_picture_beside(const std::string& log_path);
