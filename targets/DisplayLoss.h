#pragma once

/** Makes the loss of the application's X display (the X server ending first at a logout, a
    forwarded display dropping) a request to quit, rather than the end Xlib gives a program by
    default: exit() from inside whatever X call noticed it, with the audio thread still running
    while the static objects are destroyed, and nothing saved.

    Call it once the application's first window is open (the display is connected then); it holds
    for the life of the connection. Linux only; elsewhere it does nothing. */
void quitWhenTheDisplayIsLost();
