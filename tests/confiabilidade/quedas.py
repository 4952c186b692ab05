#!/usr/bin/env python3
"""Kills the real program with SIGKILL at random moments of its import pass, restarts it and lets
it finish; the store must then equal the store of a clean run over the same files, every file
must be imported and gone or still in the folder, and no stock may have drifted.

Usage: quedas.py BUILD_DIR [--tentativas N] [--semente S] [--formas MySQL,FirebirdServidor]
Needs the test servers of tools/test.sh (the QB_TEST_* variables)."""
import argparse
import random
import sys
import time

from comum import Loja, diferencas


def execucao_limpa(build, forma):
    loja = Loja(build, forma)
    try:
        inicio = loja.inicia()
        conectado = loja.espera_log("Localizando Movimentos e Cadastros", inicio)
        fim = loja.espera_restarem([loja.ruim])
        time.sleep(0.5)
        loja.encerra()
        return loja.instantaneo(), loja.arquivos(), conectado, fim
    finally:
        loja.encerra()
        loja.apaga()


def tentativa(build, forma, referencia, restantes, atraso, duracao):
    loja = Loja(build, forma)
    try:
        inicio = loja.inicia()
        conectado = loja.espera_log("Localizando Movimentos e Cadastros", inicio)
        espera = conectado + atraso - time.monotonic()
        if espera > 0:
            time.sleep(espera)
        antes = loja.arquivos()
        loja.mata()
        reinicio = loja.inicia()
        reconectado = loja.espera_log("Localizando Movimentos e Cadastros", reinicio)
        loja.espera_restarem(restantes)
        # A kill between a file's deletion and the removal of its delivery mark leaves the folder
        # as a finished run does, with the mark still in the store: the restarted program's
        # first pass (one tick after it connects) removes it. The stores are compared after it.
        resta = reconectado + 5.0 + duracao + 1.5 - time.monotonic()
        time.sleep(max(resta, 0.5))
        loja.encerra()
        obtido = loja.instantaneo()
        return obtido == referencia and loja.arquivos() == restantes, antes, diferencas(referencia, obtido)
    finally:
        loja.encerra()
        loja.apaga()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--tentativas", type=int, default=50)
    parser.add_argument("--semente", type=int, default=20261216)
    parser.add_argument("--formas", default="MySQL,FirebirdServidor")
    args = parser.parse_args()
    sorteio = random.Random(args.semente)
    falhas = 0
    for forma in args.formas.split(","):
        referencia, restantes, conectado, fim = execucao_limpa(args.build, forma)
        # The pass starts one tick (5 s) after the first good connection tick.
        duracao = max(fim - conectado - 5.0, 0.2)
        print("%s: clean run, pass of about %.1f s, files left %s" % (forma, duracao, restantes), flush=True)
        for n in range(args.tentativas):
            atraso = sorteio.uniform(4.8, 5.0 + duracao * 1.1)
            ok, antes, diff = tentativa(args.build, forma, referencia, restantes, atraso, duracao)
            print("%s: trial %d/%d, kill %.2f s after the connection tick, %d files in the folder at the kill: %s"
                  % (forma, n + 1, args.tentativas, atraso, len(antes), "same store" if ok else "MISMATCH"), flush=True)
            if not ok:
                falhas += 1
                print(diff, flush=True)
    print("%d mismatches" % falhas)
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
