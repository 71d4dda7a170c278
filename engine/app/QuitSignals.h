// SIGINT and SIGTERM ask the game to quit, with a window or without: the frame
// in progress ends, the world shuts down (the preference store saves) and the
// game exits 0. Installed for the lifetime of one QuitSignals object.
#pragma once

#include <csignal>

class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // True once either signal arrived since the handlers were installed.
    static bool requested();
    // Which signal asked (SIGINT or SIGTERM), 0 for none.
    static int signal();

private:
    struct sigaction previousInt_ {}, previousTerm_ {};
};
