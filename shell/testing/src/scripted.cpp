/*
 * Runs a program body on queued keys and records its pauses, finished pages and launch. The
 * queueing calls return the Script, so they chain; Session::run() turns the exceptions that end a
 * run into an End value.
 */
#include "shell/scripted.hpp"

#include "shell/key_decoder.hpp"

Script& Script::key(Key k, int times) {
    for (int i = 0; i < times; ++i) pending.push_back(k);
    return *this;
}

Script& Script::type(std::string_view utf8) {
    for (char32_t c : from_utf8(utf8)) pending.push_back(Key::chr(c));
    return *this;
}

Script& Script::answer(std::string_view utf8) { return type(utf8).key(keys::Enter); }

Script& Script::answers(std::initializer_list<std::string_view> list) {
    for (auto a : list) answer(a);
    return *this;
}

Key Script::wait_key(const Machine&) {
    // Thrown before the count: a wait that finds no key is not in `waits`.
    if (pending.empty()) throw InputEnded{};
    const Key k = pending.front();
    pending.pop_front();
    ++waits;
    return k;
}

void Script::pause(const Machine&, double seconds) {
    pauses.push_back(seconds);
    // No real time passes.
    clock += seconds;
}

void Script::page_done(const Machine& m) { pages.push_back(m.page_text()); }

void Script::exec(const Machine&, const std::string& path) {
    launched = path;
    throw Launched{};
}

Session::Result Session::run(const std::function<void(Console&)>& body) {
    try {
        body(con);
        return {End::Returned};
    } catch (const InputEnded&) {
        return {End::InputEnded};
    } catch (const Launched&) {
        return {End::Launched};
    } catch (const Fault& f) {
        // Called before returning, so that the session's screen can be examined with the error
        // line on it.
        con.error_stop(f.code);
        return {End::Fault, f.code};
    }
}

std::string Session::transcript() const {
    std::string s;
    // Finished pages end in a form feed; the current one does not.
    for (const auto& p : script.pages) s += p + "\f\n";
    return s + screen();
}
