#pragma once
// A termination request (SIGTERM: the session ending, a service manager; SIGINT: Ctrl+C in a
// terminal) ends the program the same way as the Exit command, from any state: the modal
// dialogs that are open are ended first, innermost first, no new one is shown, and only when
// none is left is the Exit command sent to the main frame. Destroying the frame while a
// dialog on some caller's stack still ran its modal loop would free that dialog under it.
class CSignalShutdown {
public:
    // Catches SIGTERM and SIGINT from now on; once per process.
    static void Install();
};
