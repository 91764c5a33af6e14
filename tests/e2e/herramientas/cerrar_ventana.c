/* Does what a window manager does when the user clicks a window's close button: sends the
   window a WM_DELETE_WINDOW message. Usage: cerrar_ventana WINDOW_ID (decimal or 0x hex). */
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s WINDOW_ID\n", argv[0]);
        return 2;
    }
    Display* pantalla = XOpenDisplay(NULL);
    if (!pantalla) {
        fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    Window ventana = (Window)strtoul(argv[1], NULL, 0);
    XEvent e = {0};
    e.xclient.type = ClientMessage;
    e.xclient.window = ventana;
    e.xclient.message_type = XInternAtom(pantalla, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(pantalla, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(pantalla, ventana, False, NoEventMask, &e);
    XCloseDisplay(pantalla);
    return 0;
}
