/*
 * Turns SIGINT and SIGTERM into a flag that the game polls: the constructor installs the handler,
 * and the destructor puts the previous ones back.
 */
#include "engine/app/QuitSignals.h"

namespace {
// The one thing the handler may touch.
volatile std::sig_atomic_t quitSignal = 0;

extern "C" void onQuitSignal(int sig) { quitSignal = sig; }
}  // namespace

QuitSignals::QuitSignals() {
    // A signal left from an earlier object must not count.
    quitSignal = 0;
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &previousInt_);
    sigaction(SIGTERM, &sa, &previousTerm_);
}

QuitSignals::~QuitSignals() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
}

bool QuitSignals::requested() { return quitSignal != 0; }
int QuitSignals::signal() { return quitSignal; }
