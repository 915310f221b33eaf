/* What a desktop does to a window, for the end-to-end tests:
 *
 *   sonda_x11 ping <window> <ms>
 *       sends _NET_WM_PING as a window manager does and waits at most <ms>
 *       for the answer; prints the milliseconds it took. Exit 0 when
 *       answered in time, 1 when not, 2 when the window does not take pings.
 *   sonda_x11 tapar <window> <ms>
 *       covers the window with another one for a moment, uncovers it, waits
 *       <ms> and compares what the window shows with what it showed before;
 *       prints the number of pixels that differ. Exit 0 when none, 1 when
 *       some (the window did not repaint what was uncovered).
 *   sonda_x11 cerrar <window>
 *       asks the window to close, as the close box of its frame does.
 *   sonda_x11 cursor <window>
 *       prints the pointer's cursor as the screen shows it now:
 *       "<width>x<height> hot <x>,<y> sum <checksum of its pixels>".
 *
 * <window> is a decimal window id, as xdotool prints it. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>

static long Ahora(void) {
  struct timeval t;
  gettimeofday(&t, NULL);
  return t.tv_sec * 1000L + t.tv_usec / 1000;
}

static void Dormir(long milisegundos) {
  struct timespec t = {milisegundos / 1000, (milisegundos % 1000) * 1000000L};
  nanosleep(&t, NULL);
}

static int TomaPings(Display* x, Window ventana, Atom ping) {
  Atom* protocolos = NULL;
  int n = 0, toma = 0;
  if (XGetWMProtocols(x, ventana, &protocolos, &n)) {
    for (int i = 0; i < n; ++i) toma |= protocolos[i] == ping;
    XFree(protocolos);
  }
  return toma;
}

static void EnviarProtocolo(Display* x, Window ventana, Atom protocolo, long marca) {
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = ventana;
  e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)protocolo;
  e.xclient.data.l[1] = marca;
  e.xclient.data.l[2] = (long)ventana;
  XSendEvent(x, ventana, False, NoEventMask, &e);
  XFlush(x);
}

/* The client answers on the root window, where a window manager listens. */
static int Ping(Display* x, Window ventana, long plazo) {
  Atom ping = XInternAtom(x, "_NET_WM_PING", False);
  if (!TomaPings(x, ventana, ping)) {
    fprintf(stderr, "the window does not list _NET_WM_PING in WM_PROTOCOLS\n");
    return 2;
  }
  Window raiz = DefaultRootWindow(x);
  XSelectInput(x, raiz, SubstructureNotifyMask);
  const long marca = Ahora() & 0x7fffffff;
  const long inicio = Ahora();
  EnviarProtocolo(x, ventana, ping, marca);
  while (Ahora() - inicio <= plazo) {
    while (XPending(x)) {
      XEvent e;
      XNextEvent(x, &e);
      if (e.type == ClientMessage && e.xclient.window == raiz &&
          (Atom)e.xclient.data.l[0] == ping && e.xclient.data.l[1] == marca &&
          (Window)e.xclient.data.l[2] == ventana) {
        printf("%ld\n", Ahora() - inicio);
        return 0;
      }
    }
    Dormir(5);
  }
  printf("sin respuesta en %ld ms\n", plazo);
  return 1;
}

static XImage* Contenido(Display* x, Window ventana, int ancho, int alto) {
  return XGetImage(x, ventana, 0, 0, (unsigned)ancho, (unsigned)alto, AllPlanes, ZPixmap);
}

static int Tapar(Display* x, Window ventana, long espera) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(x, ventana, &a)) return 2;
  Window raiz = DefaultRootWindow(x), hijo;
  int rx, ry;
  XTranslateCoordinates(x, ventana, raiz, 0, 0, &rx, &ry, &hijo);
  XImage* antes = Contenido(x, ventana, a.width, a.height);
  if (antes == NULL) return 2;

  XSetWindowAttributes atributos;
  atributos.override_redirect = True;
  atributos.background_pixel = 0xff00ffUL;
  Window tapa = XCreateWindow(x, raiz, rx, ry, (unsigned)a.width, (unsigned)a.height, 0,
                              CopyFromParent, InputOutput, CopyFromParent,
                              CWOverrideRedirect | CWBackPixel, &atributos);
  XMapRaised(x, tapa);
  XSync(x, False);
  Dormir(300);
  XDestroyWindow(x, tapa);
  XSync(x, False);
  Dormir(espera);

  XImage* despues = Contenido(x, ventana, a.width, a.height);
  if (despues == NULL) return 2;
  long distintos = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int columna = 0; columna < a.width; ++columna) {
      distintos += XGetPixel(antes, columna, y) != XGetPixel(despues, columna, y);
    }
  }
  XDestroyImage(antes);
  XDestroyImage(despues);
  printf("%ld\n", distintos);
  return distintos == 0 ? 0 : 1;
}

static int CursorVisto(Display* x) {
  int evento, error;
  if (!XFixesQueryExtension(x, &evento, &error)) return 2;
  XFixesCursorImage* cursor = XFixesGetCursorImage(x);
  if (cursor == NULL) return 2;
  unsigned long suma = 0;
  for (int i = 0; i < cursor->width * cursor->height; ++i) suma = suma * 31 + (cursor->pixels[i] & 0xffffffffUL);
  printf("%dx%d hot %d,%d sum %lu\n", cursor->width, cursor->height, cursor->xhot, cursor->yhot, suma);
  XFree(cursor);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: sonda_x11 ping|tapar|cerrar|cursor <window> [ms]\n");
    return 2;
  }
  Display* x = XOpenDisplay(NULL);
  if (x == NULL) {
    fprintf(stderr, "no X display\n");
    return 2;
  }
  Window ventana = (Window)strtoul(argv[2], NULL, 10);
  long ms = argc > 3 ? strtol(argv[3], NULL, 10) : 0;
  int resultado = 2;
  if (strcmp(argv[1], "ping") == 0) {
    resultado = Ping(x, ventana, ms);
  } else if (strcmp(argv[1], "tapar") == 0) {
    resultado = Tapar(x, ventana, ms);
  } else if (strcmp(argv[1], "cursor") == 0) {
    resultado = CursorVisto(x);
  } else if (strcmp(argv[1], "cerrar") == 0) {
    EnviarProtocolo(x, ventana, XInternAtom(x, "WM_DELETE_WINDOW", False), CurrentTime);
    resultado = 0;
  }
  XCloseDisplay(x);
  return resultado;
}
