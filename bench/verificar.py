#!/usr/bin/env python3
"""Compares two extracted trees: kinds, contents, permission bits,
modification times and link targets.

Usage: verificar.py <tree> <reference> [--holgura S] [--sin-tiempos-enlace]

--holgura S: times may differ by less than S seconds (a ZIP written with -X
keeps only DOS times, two-second steps, so a tree compared with its source
needs 2). Link times are compared too unless --sin-tiempos-enlace is given
(some extractors never set them). Prints one line per kind of difference
with up to three examples; exit status 1 when there is any."""
import filecmp
import os
import stat
import sys
from collections import defaultdict


def recorrer(raiz):
    entradas = {}
    for carpeta, subcarpetas, archivos in os.walk(raiz):
        for nombre in subcarpetas + archivos:
            camino = os.path.join(carpeta, nombre)
            entradas[os.path.relpath(camino, raiz)] = os.lstat(camino)
    return entradas


def tipo(st):
    if stat.S_ISLNK(st.st_mode):
        return "enlace"
    if stat.S_ISDIR(st.st_mode):
        return "carpeta"
    if stat.S_ISREG(st.st_mode):
        return "archivo"
    return "otro"


def comparar(arbol, referencia, holgura, tiempos_enlace):
    a, b = recorrer(arbol), recorrer(referencia)
    diferencias = defaultdict(list)
    for rel in sorted(set(a) | set(b)):
        if rel not in a:
            diferencias["falta"].append(rel)
            continue
        if rel not in b:
            diferencias["sobra"].append(rel)
            continue
        x, y = a[rel], b[rel]
        if tipo(x) != tipo(y):
            diferencias["tipo"].append(f"{rel}: {tipo(x)} / {tipo(y)}")
            continue
        t = tipo(x)
        if t == "enlace":
            ax, ay = os.readlink(os.path.join(arbol, rel)), os.readlink(os.path.join(referencia, rel))
            if ax != ay:
                diferencias["destino de enlace"].append(f"{rel}: {ax} / {ay}")
        else:
            if stat.S_IMODE(x.st_mode) != stat.S_IMODE(y.st_mode):
                diferencias["permisos"].append(f"{rel}: {stat.S_IMODE(x.st_mode):o} / {stat.S_IMODE(y.st_mode):o}")
        if t == "archivo":
            if x.st_size != y.st_size or not filecmp.cmp(os.path.join(arbol, rel), os.path.join(referencia, rel), shallow=False):
                diferencias["contenido"].append(rel)
        if t != "enlace" or tiempos_enlace:
            delta = abs(x.st_mtime_ns - y.st_mtime_ns) / 1e9
            if delta >= holgura if holgura > 0 else delta != 0:
                diferencias[f"hora ({t})"].append(f"{rel}: {delta:.0f} s")
    return len(a), diferencias


def main():
    argumentos = [x for x in sys.argv[1:] if not x.startswith("--")]
    holgura = 0.0
    if "--holgura" in sys.argv:
        holgura = float(sys.argv[sys.argv.index("--holgura") + 1])
        argumentos.remove(sys.argv[sys.argv.index("--holgura") + 1])
    tiempos_enlace = "--sin-tiempos-enlace" not in sys.argv
    if len(argumentos) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    total, diferencias = comparar(argumentos[0], argumentos[1], holgura, tiempos_enlace)
    if not diferencias:
        print(f"identical ({total} entries)")
        return 0
    for clase, casos in diferencias.items():
        print(f"{clase}: {len(casos)}, e.g. " + "; ".join(casos[:3]))
    return 1


if __name__ == "__main__":
    sys.exit(main())
