/* Starts a program and prints the microseconds from just before its exec to
 * the first top-level window it maps, then stops it. Listening on the root
 * window's substructure sees every map, with or without a window manager.
 *
 * Usage: kova_esperar_ventana program [arguments...]   (DISPLAY set) */
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Ahora(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s program [arguments...]\n", argv[0]);
    return 2;
  }
  Display* pantalla = XOpenDisplay(NULL);
  if (!pantalla) {
    fprintf(stderr, "cannot open display\n");
    return 1;
  }
  Window raiz = DefaultRootWindow(pantalla);
  XSelectInput(pantalla, raiz, SubstructureNotifyMask);
  XSync(pantalla, False);

  double inicio = Ahora();
  pid_t hijo = fork();
  if (hijo < 0) return 1;
  if (hijo == 0) {
    close(ConnectionNumber(pantalla));
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  double fin = 0;
  for (;;) {
    XEvent evento;
    XNextEvent(pantalla, &evento);
    if (evento.type == MapNotify && !evento.xmap.override_redirect) {
      fin = Ahora();
      break;
    }
  }
  kill(hijo, SIGTERM);
  int estado = 0;
  waitpid(hijo, &estado, 0);
  XCloseDisplay(pantalla);
  printf("%.0f\n", fin - inicio);
  return 0;
}
