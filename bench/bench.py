#!/usr/bin/env python3
"""Runs every figure of the benchmark and prints a table of ratios against
references measured in the same run. Contenders are interleaved round by
round (the order rotates), so that a noisy moment hits all of them.

Usage: bench.py --build <build folder> --cache <cache folder> [--rondas N]
                [--solo 1,2,...] [--windows <Windows build folder>]"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

AQUI = os.path.dirname(os.path.abspath(__file__))
filas = []  # (figure, measured, against, min ratio, median ratio, goal, detail)


def registrar(figura, medido, contra, a, b, meta, detalle=""):
    """a, b: lists of the contender's and the reference's values."""
    rmin, rmed = min(a) / min(b), statistics.median(a) / statistics.median(b)
    filas.append((figura, medido, contra, f"{rmin:.2f}x", f"{rmed:.2f}x",
                  f"<= {meta:.2f}x" if meta else "-",
                  ("yes" if rmed <= meta else "NO") if meta else "", detalle))


def correr(orden, cwd=None, salida=subprocess.DEVNULL, entorno=None):
    """Runs a program; returns (seconds, peak RSS KiB, stdout text)."""
    inicio = time.perf_counter()
    proceso = subprocess.Popen(orden, cwd=cwd, stdout=subprocess.PIPE if salida is None else salida,
                               stderr=subprocess.PIPE, env=entorno)
    texto = proceso.stdout.read().decode() if salida is None else ""
    error = proceso.stderr.read().decode()
    _, estado, uso = os.wait4(proceso.pid, 0)
    segundos = time.perf_counter() - inicio
    if os.waitstatus_to_exitcode(estado) != 0:
        sys.exit(f"failed ({estado}): {' '.join(orden)}\n{error}")
    return segundos, uso.ru_maxrss, texto


def intercalados(nombres, rondas):
    """(round, name) for every round, the order rotating from round to round,
    so that a noisy moment hits every contender."""
    for ronda in range(rondas):
        for nombre in nombres[ronda % len(nombres):] + nombres[:ronda % len(nombres)]:
            yield ronda, nombre


def vaciar(carpeta):
    if os.path.lexists(carpeta):
        subprocess.run(["rm", "-rf", carpeta], check=True)


def ms(valores):
    return f"min {min(valores) * 1e3:.0f} / med {statistics.median(valores) * 1e3:.0f} ms"


# ---- 1. The IDE-sized package ------------------------------------------------

def figura_extraccion(args, bench):
    zip_ = os.path.join(args.cache, "arduino-1.8.15-linux64.zip")
    arbol = os.path.join(args.cache, "arbol", "arduino-1.8.15")
    trabajo = os.path.join(args.cache, "trabajo")
    vaciar(trabajo)
    os.makedirs(trabajo)
    contendientes = {
        "ours": lambda d: [os.path.join(bench, "kova_bench_extraer"), zip_, d],
        "unzip": lambda d: ["unzip", "-q", "-o", zip_, "-d", d],
        "bsdtar": lambda d: ["bsdtar", "-xpf", zip_, "-C", d],
        "cp -a": lambda d: ["cp", "-a", arbol, d + "/"],
    }
    nombres = list(contendientes)
    tiempos = {n: [] for n in nombres}
    memoria = {n: [] for n in nombres}
    for ronda, nombre in intercalados(nombres, args.rondas):
        destino = os.path.join(trabajo, nombre.replace(" ", "") + "-" + str(ronda))
        if nombre != "ours":  # ours makes its own bin folder, as the installer does
            os.makedirs(destino)
        subprocess.run(["sync"], check=True)  # the previous writer's data is not ours to flush
        segundos, _, texto = correr(contendientes[nombre](destino), salida=None)
        tiempos[nombre].append(segundos)
        if nombre == "ours":
            memoria[nombre].append(int(texto.split()[1]))
        if ronda != args.rondas - 1:
            vaciar(destino)
    ultima = str(args.rondas - 1)
    nuestro = os.path.join(trabajo, "ours-" + ultima, "arduino-1.8.15")
    verificaciones = [
        ("bsdtar", [os.path.join(trabajo, "bsdtar-" + ultima, "arduino-1.8.15")]),
        ("unzip", [os.path.join(trabajo, "unzip-" + ultima, "arduino-1.8.15"), "--sin-tiempos-enlace"]),
        ("source", [arbol, "--holgura", "2"]),
    ]
    for nombre, resto in verificaciones:
        r = subprocess.run([sys.executable, os.path.join(AQUI, "verificar.py"), nuestro] + resto,
                           capture_output=True, text=True)
        print(f"  tree check, ours vs {nombre}{' (link times not set by unzip)' if nombre == 'unzip' else ''}"
              f"{' (2 s DOS times)' if nombre == 'source' else ''}: {r.stdout.strip()}")
        if r.returncode != 0:
            sys.exit("the extracted trees differ")
    vaciar(trabajo)
    for nombre in nombres:
        print(f"  {nombre:7s} {ms(tiempos[nombre])}")
    print(f"  ours: peak resident memory (VmHWM) {max(memoria['ours']) / 1024:.1f} MiB at most")
    registrar("1 IDE package", "ours", "unzip -q -o", tiempos["ours"], tiempos["unzip"], 0.62)
    registrar("1 IDE package", "ours", "bsdtar -xpf", tiempos["ours"], tiempos["bsdtar"], 1.05)
    registrar("1 IDE package", "ours", "cp -a (floor)", tiempos["ours"], tiempos["cp -a"], 1.5)
    registrar("1 IDE package", "ours (stretch)", "unzip -q -o", tiempos["ours"], tiempos["unzip"], 0.25)
    registrar("1 IDE package", "ours (stretch)", "bsdtar -xpf", tiempos["ours"], tiempos["bsdtar"], 0.75)
    pico = max(memoria["ours"]) / 1024
    filas.append(("1 IDE package", "ours peak RSS", "16 MiB", f"{pico:.1f} MiB", f"{pico:.1f} MiB",
                  "<= 16 MiB", "yes" if pico <= 16 else "NO", ""))


# ---- 6. The Windows extractor under Wine --------------------------------------

def figura_wine(args, bench):
    """The same driver cross-built for Windows, under Wine, beside the Linux
    one, on the tree without links. For information: Wine's file system is
    slower than Windows' own."""
    if not args.windows:
        print("  no Windows build given (--windows): skipped")
        return
    zip_ = os.path.join(args.cache, "arduino-1.8.15-sin-enlaces.zip")
    trabajo = os.path.join(args.cache, "trabajo-wine")
    vaciar(trabajo)
    os.makedirs(trabajo)
    wine = os.path.join(args.windows, "wine.sh")  # the build's own prefix
    exe = os.path.join(args.windows, "bench", "kova_bench_extraer.exe")
    unidad_z = lambda camino: "Z:" + camino.replace("/", "\\")
    contendientes = {
        "ours (Linux)": lambda d: [os.path.join(bench, "kova_bench_extraer"), zip_, d],
        "ours (Wine)": lambda d: [wine, exe, unidad_z(zip_), unidad_z(d)],
        "cp -a": lambda d: ["cp", "-a", os.path.join(args.cache, "arbol", "arduino-1.8.15"), d + "/"],
    }
    # Wine's server and prefix started before the first measured round.
    correr(contendientes["ours (Wine)"](os.path.join(trabajo, "calentar")))
    vaciar(os.path.join(trabajo, "calentar"))
    nombres = list(contendientes)
    tiempos = {n: [] for n in nombres}
    for ronda, nombre in intercalados(nombres, args.rondas):
        destino = os.path.join(trabajo, re.sub(r"[^a-z]", "", nombre) + "-" + str(ronda))
        if nombre == "cp -a":
            os.makedirs(destino)
        subprocess.run(["sync"], check=True)
        segundos, _, _ = correr(contendientes[nombre](destino), salida=None)
        tiempos[nombre].append(segundos)
        vaciar(destino)
    vaciar(trabajo)
    for nombre in nombres:
        print(f"  {nombre:12s} {ms(tiempos[nombre])}")
    registrar("6 under Wine", "ours (Wine)", "ours (Linux)", tiempos["ours (Wine)"], tiempos["ours (Linux)"], None,
              "no goal: Wine's file system")
    registrar("6 under Wine", "ours (Wine)", "cp -a (floor)", tiempos["ours (Wine)"], tiempos["cp -a"], None)


# ---- 2. Small archives under callgrind -----------------------------------------

def instrucciones(orden):
    r = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + orden,
                       capture_output=True, text=True)
    encontrado = re.search(r"Collected : (\d+)", r.stderr)
    if r.returncode != 0 or not encontrado:
        sys.exit(f"callgrind failed: {' '.join(orden)}\n{r.stderr}")
    return int(encontrado.group(1))


def figura_pequenos(args, bench):
    for archivo in ("libreria.zip", "herramienta.zip"):
        zip_ = os.path.join(args.cache, archivo)
        nuestro, bsdtar = [], []
        with tempfile.TemporaryDirectory(dir=args.cache) as trabajo:
            for ronda in range(args.rondas):
                destino = os.path.join(trabajo, f"ours-{ronda}")
                nuestro.append(instrucciones([os.path.join(bench, "kova_bench_extraer"), zip_, destino]))
                destino = os.path.join(trabajo, f"bsdtar-{ronda}")
                os.makedirs(destino)
                bsdtar.append(instrucciones(["bsdtar", "-xpf", zip_, "-C", destino]))
        tam = os.path.getsize(zip_) / 1e6
        print(f"  {archivo} ({tam:.1f} MB): ours {statistics.median(nuestro) / 1e6:.1f} M instructions,"
              f" bsdtar {statistics.median(bsdtar) / 1e6:.1f} M")
        registrar(f"2 {archivo} ({tam:.1f} MB)", "ours (Ir)", "bsdtar -xpf (Ir)", nuestro, bsdtar, 1.0)


# ---- 3. The install sequence's own overhead --------------------------------------

def figura_secuencia(args, bench):
    programa = os.path.join(bench, "kova_bench_secuencia")
    if not os.path.exists(programa):
        print("  skipped: built without the tests' support library")
        return
    _, _, texto = correr([programa, str(max(args.rondas, 5) * 2)], salida=None)
    rondas = [list(map(int, linea.split())) for linea in texto.split("\n") if linea.strip()]
    total = [r[0] / 1e6 for r in rondas]
    externo = [r[1] / 1e6 for r in rondas]
    propio = [t - e for t, e in zip(total, externo)]
    cpu = [r[4] / 1e6 for r in rondas]
    pausas = rondas[0][2]
    print(f"  whole road {ms(total)}; its {rondas[0][3]} external programs alone {ms(externo)};"
          f" own overhead {ms(propio)}; pauses specified {pausas} ms (recorded, not slept)")
    print(f"  own CPU time of the installer process during the road (children excluded): {ms(cpu)}")
    mediana = statistics.median(propio) * 1e3
    filas.append(("3 install sequence", "own overhead", "external programs",
                  f"{min(propio) * 1e3:.1f} ms", f"{mediana:.1f} ms", "<= 30 ms",
                  "yes" if mediana <= 30 else "NO",
                  f"pauses {pausas} ms; own CPU med {statistics.median(cpu) * 1e3:.1f} ms"))
    registrar("3 install sequence", "whole road", "external programs", total, externo, None)


# ---- 4. Start-up -----------------------------------------------------------------

def figura_arranque(args, bench, build):
    esperar = os.path.join(bench, "kova_esperar_ventana")
    if not os.path.exists(esperar):
        print("  skipped: built without the X11 headers")
        return
    # Xvfb picks a free display itself and writes its number once it is ready.
    lectura, escritura = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(escritura), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], pass_fds=(escritura,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(escritura)
    with os.fdopen(lectura) as numero:
        pantalla = numero.readline().strip()
    try:
        if not pantalla:
            sys.exit("Xvfb did not start")
        entorno = dict(os.environ, DISPLAY=f":{pantalla}")
        contendientes = {
            "kvainstaller": ([esperar, os.path.join(build, "kvainstaller")], os.path.join(build, "paquete")),
            "minimal": ([esperar, os.path.join(bench, "kova_ventana_minima")], None),
            "minimal with a label": ([esperar, os.path.join(bench, "kova_ventana_minima"), "--texto"], None),
        }
        # A first start of each warms the caches; it is not counted.
        for orden, cwd in contendientes.values():
            correr(orden, cwd=cwd, salida=None, entorno=entorno)
        tiempos = {n: [] for n in contendientes}
        nombres = list(contendientes)
        for _, nombre in intercalados(nombres, max(args.rondas, 5) * 2):
            orden, cwd = contendientes[nombre]
            _, _, texto = correr(orden, cwd=cwd, salida=None, entorno=entorno)
            tiempos[nombre].append(int(texto.split()[0]) / 1e6)
    finally:
        xvfb.terminate()
        xvfb.wait()
    print(f"  kvainstaller {ms(tiempos['kvainstaller'])}; minimal GTK 2 window {ms(tiempos['minimal'])};"
          f" the same with one label {ms(tiempos['minimal with a label'])}")
    registrar("4 start-up", "kvainstaller", "minimal GTK 2 window", tiempos["kvainstaller"], tiempos["minimal"], 1.15)
    registrar("4 start-up", "kvainstaller", "minimal window + label", tiempos["kvainstaller"],
              tiempos["minimal with a label"], None)


# ---- 5. Command runner -------------------------------------------------------------

def figura_ejecutar(args, bench):
    programa = os.path.join(bench, "kova_bench_ejecutar")
    for mib in (10, 100):
        archivo = os.path.join(args.cache, f"salida-{mib}.txt")
        if not os.path.exists(archivo) or os.path.getsize(archivo) != mib << 20:
            subprocess.run([programa, "generar", archivo, str(mib)], check=True)
        modos = ["nuestro", "cat", "guardar"]
        tiempos = {m: [] for m in modos}
        for _, modo in intercalados(modos, args.rondas):
            _, _, texto = correr([programa, modo, archivo], salida=None)
            tiempos[modo].append(int(texto.split()[0]) / 1e6)
        print(f"  {mib} MiB: EjecutarYLeer {ms(tiempos['nuestro'])}"
              f" ({statistics.median(tiempos['nuestro']) * 1e3 / mib:.1f} ms/MiB);"
              f" cat into a read loop {ms(tiempos['cat'])}; the same loop keeping the bytes {ms(tiempos['guardar'])}")
        registrar(f"5 runner {mib} MiB", "EjecutarYLeer", "cat | read loop", tiempos["nuestro"], tiempos["cat"], 1.5)
        registrar(f"5 runner {mib} MiB", "EjecutarYLeer", "cat | loop keeping bytes", tiempos["nuestro"],
                  tiempos["guardar"], None)


def tabla():
    cabecera = ("figure", "measured", "against", "min", "median", "goal", "met", "note")
    anchos = [max(len(str(f[i])) for f in filas + [cabecera]) for i in range(len(cabecera))]
    linea = lambda f: "  ".join(str(c).ljust(w) for c, w in zip(f, anchos)).rstrip()
    print(linea(cabecera))
    print("  ".join("-" * w for w in anchos))
    for f in filas:
        print(linea(f))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", required=True)
    p.add_argument("--cache", required=True)
    p.add_argument("--rondas", type=int, default=5)
    p.add_argument("--solo", default="1,2,3,4,5,6")
    p.add_argument("--windows", help="a Release Windows build holding bench/kova_bench_extraer.exe")
    args = p.parse_args()
    build = os.path.abspath(args.build)
    bench = os.path.join(build, "bench")
    solo = set(args.solo.split(","))
    figuras = [
        ("1", "IDE-sized package, interleaved with unzip, bsdtar and cp -a", lambda: figura_extraccion(args, bench)),
        ("2", "Small archives, instructions under callgrind", lambda: figura_pequenos(args, bench)),
        ("3", "Install sequence overhead, scripted backend", lambda: figura_secuencia(args, bench)),
        ("4", "Start-up to the first mapped window, under Xvfb", lambda: figura_arranque(args, bench, build)),
        ("5", "Command runner against cat into a read loop", lambda: figura_ejecutar(args, bench)),
        ("6", "The Windows extractor under Wine, beside Linux's", lambda: figura_wine(args, bench)),
    ]
    for clave, titulo, figura in figuras:
        if clave in solo:
            print(f"== {clave}. {titulo} ({args.rondas} rounds)", flush=True)
            figura()
            sys.stdout.flush()
    print()
    print(f"Ratios: contender / reference, from the minima and from the medians of {args.rondas}+ interleaved rounds.")
    tabla()
    print()
    print("load:", open("/proc/loadavg").read().strip(), f"({os.cpu_count()} cores)")


if __name__ == "__main__":
    main()
