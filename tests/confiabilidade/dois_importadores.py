#!/usr/bin/env python3
"""Two importers of one store, as on two machines: two program folders, each with its own
machine-wide lock directory (so the exchange-folder lock of one machine never sees the other),
whose settings reach one store database, on one exchange folder, started together over a few
hundred files of every kind. The store must end exactly as a single importer leaves it over the
same files (no order imported twice, no stock moved twice), with the same files left in the
folder, and the importer that finds the store taken must say so in its program log, once per
episode rather than at every pass.

Usage: dois_importadores.py BUILD_DIR [--formas MySQL,FirebirdServidor]
Needs the test servers of tools/test.sh (the QB_TEST_* variables)."""
import argparse
import collections
import os
import subprocess
import sys
import time

from comum import Loja, diferencas

AVISO = "Outro integrador está importando para esta loja"
# The two meet while the files are imported, and may meet again at an idle pass or at a retry
# of the failing file before they are stopped; every meeting is one episode.
AVISOS_NO_MAXIMO = 5
LIMITE = 150.0


def escreve_muitos(loja):
    subprocess.run([os.path.join(loja.build, "tests/confiabilidade/qb_confiabilidade"), "muitos", loja.pasta_empresa],
                   check=True, capture_output=True)


def tabelas(instantaneo):
    """The snapshot's rows by table."""
    linhas, tabela = {}, None
    for linha in instantaneo.splitlines():
        if linha.startswith("# "):
            tabela = linha[2:].split(" ")[0]
            linhas[tabela] = collections.Counter()
        else:
            linhas[tabela][linha] += 1
    return linhas


def espera_restarem(lojas, esperados, limite):
    """Until the exchange folder (shared) holds only `esperados`; every program must still run."""
    fim = time.monotonic() + limite
    while time.monotonic() < fim:
        for loja in lojas:
            if loja.processo.poll() is not None:
                raise RuntimeError("quibral of %s ended (%s) while importing" % (loja.programa, loja.processo.returncode))
        if lojas[0].arquivos() == sorted(esperados):
            return time.monotonic()
        time.sleep(0.1)
    raise RuntimeError("%d files left after %.0f s" % (len(lojas[0].arquivos()), limite))


def um_importador(build, forma):
    loja = Loja(build, forma, travas_proprias=True)
    try:
        escreve_muitos(loja)
        arquivos = len(loja.arquivos())
        inicio = loja.inicia()
        fim = espera_restarem([loja], [loja.ruim], LIMITE)
        time.sleep(0.5)
        loja.encerra()
        return loja.instantaneo(), loja.arquivos(), arquivos, fim - inicio
    finally:
        loja.encerra()
        loja.apaga()


def dois_importadores(build, forma):
    """The store, the files left, the notices each program wrote, what went wrong on the way, how
    long the files took, and the end of each program log."""
    primeira = Loja(build, forma, travas_proprias=True)
    segunda = None
    try:
        escreve_muitos(primeira)
        segunda = Loja(build, forma, outra_maquina_de=primeira)
        inicio = primeira.inicia()
        time.sleep(0.3)
        segunda.inicia()
        falhas = []
        fim = time.monotonic()
        try:
            fim = espera_restarem([primeira, segunda], [primeira.ruim], LIMITE)
        except RuntimeError as erro:
            falhas.append(str(erro))
        # A file leaves the folder once its batch committed; a batch of the other program over
        # the same file may still be under way: give it the rest of its pass.
        time.sleep(1.5)
        for loja in (primeira, segunda):
            if loja.processo.poll() is not None:
                falhas.append("quibral of %s ended (%s)" % (loja.programa, loja.processo.returncode))
            loja.encerra()
        avisos = [sum(AVISO in linha for _, linha in loja.log) for loja in (primeira, segunda)]
        # For a failure: the lines about the store's claim, and how each log ends.
        finais = ["\n".join("  %s: %s" % (nome, linha) for n, (_, linha) in enumerate(loja.log)
                             if "reserv" in linha.lower() or n >= len(loja.log) - 8)
                  for nome, loja in (("first", primeira), ("second", segunda))]
        return primeira.instantaneo(), primeira.arquivos(), avisos, falhas, fim - inicio, finais
    finally:
        for loja in (segunda, primeira):
            if loja:
                loja.encerra()
                loja.apaga()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--formas", default="MySQL,FirebirdServidor")
    args = parser.parse_args()
    erros = 0
    for forma in args.formas.split(","):
        referencia, restantes, arquivos, duracao = um_importador(args.build, forma)
        print("%s: one importer: %d files, all but %s imported %.1f s after its start"
              % (forma, arquivos, restantes, duracao), flush=True)
        obtido, deixados, avisos, falhas, duracao, finais = dois_importadores(args.build, forma)
        if obtido != referencia:
            um, dois = tabelas(referencia), tabelas(obtido)
            for tabela in um:
                so_um, so_dois = um[tabela] - dois[tabela], dois[tabela] - um[tabela]
                if so_um or so_dois:
                    falhas.append("%s: %d rows against %d of the single importer; %d rows only here, %d only there"
                                  % (tabela, sum(dois[tabela].values()), sum(um[tabela].values()),
                                     sum(so_dois.values()), sum(so_um.values())))
        if deixados != restantes:
            falhas.append("files left %s instead of %s" % (deixados, restantes))
        if max(avisos) == 0:
            falhas.append("neither program said %r" % AVISO)
        if max(avisos) > AVISOS_NO_MAXIMO:
            falhas.append("a program said %r %d times" % (AVISO, max(avisos)))
        print("%s: two importers: %.1f s, notice written %d and %d times: %s"
              % (forma, duracao, avisos[0], avisos[1], "same store" if not falhas else "FAILED"), flush=True)
        for falha in falhas:
            print("  " + falha, flush=True)
        if falhas:
            print("program logs:\n" + "\n".join(finais), flush=True)
        if obtido != referencia:
            print("\n".join(l[:240] for l in diferencas(referencia, obtido, limite=60).splitlines()), flush=True)
        erros += bool(falhas)
    print("%d failed" % erros)
    return 1 if erros else 0


if __name__ == "__main__":
    sys.exit(main())
