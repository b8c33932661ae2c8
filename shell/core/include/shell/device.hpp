// What a front-end provides to the machine: keys, time, and showing the machine.
#pragma once

#include <memory>
#include <string>

#include "shell/key.hpp"
#include "shell/screen.hpp"

// Thrown by a front-end whose input has ended (the pipe's end of input, a test's end of script).
struct InputEnded {};

class Device {
public:
    virtual ~Device() = default;
    // Shows the machine and waits for one key (blocking; never spins).
    virtual Key wait_key(const Machine& m) = 0;
    // Shows the machine and lets `seconds` pass.
    virtual void pause(const Machine& m, double seconds) = 0;
    // The page is about to be cleared or replaced.
    virtual void page_done(const Machine& m) { (void)m; }
    // Shows the machine without waiting (a curve has been completed).
    virtual void show(const Machine& m) { (void)m; }
    // Starts `path` in place of this program; returns only if it could not be started.
    virtual void exec(const Machine& m, const std::string& path) = 0;
    // The program ends with the error stop whose line is the cursor's row of `m`.
    virtual void error_stop(const Machine& m) { (void)m; }
};

// A device over another one that passes everything on: what wraps a front-end (page pictures, the
// recorder) overrides only the calls it adds to.
class ForwardingDevice : public Device {
public:
    explicit ForwardingDevice(std::unique_ptr<Device> inner) : inner_(std::move(inner)) {}
    Key wait_key(const Machine& m) override { return inner_->wait_key(m); }
    void pause(const Machine& m, double seconds) override { inner_->pause(m, seconds); }
    void page_done(const Machine& m) override { inner_->page_done(m); }
    void show(const Machine& m) override { inner_->show(m); }
    void exec(const Machine& m, const std::string& path) override { inner_->exec(m, path); }
    void error_stop(const Machine& m) override { inner_->error_stop(m); }

private:
    std::unique_ptr<Device> inner_;
};
