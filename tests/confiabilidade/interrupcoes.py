#!/usr/bin/env python3
"""Database outages under the real program: the connection to the server is cut in the middle of
a file's import (for a while, and for an instant: a restart between two statements of one file).
The program must neither crash nor hang, the file must stay in the exchange folder with nothing
of it committed, the connection tick must recover by itself, and the file must import at a later
pass, leaving the store as a run without outage leaves it.

The program reaches the server through a TCP relay of this script; cutting the relay closes every
connection at once (as a server that dies does) and refuses new ones until it comes back, without
disturbing anything else that uses the test servers.

Usage: interrupcoes.py BUILD_DIR [--formas MySQL,FirebirdServidor]"""
import argparse
import os
import re
import shutil
import socket
import struct
import sys
import threading
import time

from comum import Loja, diferencas


class Revezamento:
    """A TCP relay from a free local port to the server."""

    def __init__(self, destino):
        self.destino = destino
        self.porta = None
        self._ouvinte = None
        self._conexoes = []
        self._trava = threading.Lock()
        self.volta()

    def volta(self):
        ouvinte = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        ouvinte.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        ouvinte.bind(("127.0.0.1", self.porta or 0))
        ouvinte.listen(64)
        self.porta = ouvinte.getsockname()[1]
        self._ouvinte = ouvinte
        threading.Thread(target=self._aceita, args=(ouvinte,), daemon=True).start()

    def derruba(self):
        ouvinte, self._ouvinte = self._ouvinte, None
        try:
            ouvinte.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        ouvinte.close()
        with self._trava:
            conexoes, self._conexoes = self._conexoes, []
        for s in conexoes:
            # A stopped server closes its connections: shut them down (which also wakes the relay's
            # own threads blocked on them), then close.
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            try:
                s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                s.close()
            except OSError:
                pass

    def _aceita(self, ouvinte):
        while True:
            try:
                cliente, _ = ouvinte.accept()
            except OSError:
                return
            try:
                servidor = socket.create_connection(self.destino)
            except OSError:
                cliente.close()
                continue
            with self._trava:
                self._conexoes += [cliente, servidor]
            threading.Thread(target=self._copia, args=(cliente, servidor), daemon=True).start()
            threading.Thread(target=self._copia, args=(servidor, cliente), daemon=True).start()

    @staticmethod
    def _copia(de, para):
        try:
            while True:
                dados = de.recv(65536)
                if not dados:
                    break
                para.sendall(dados)
        except OSError:
            pass
        for s in (de, para):
            try:
                s.close()
            except OSError:
                pass


def pelo_revezamento(loja):
    """Keeps a copy of the settings that reach the server directly (to look at the database while
    the program's way is cut) and points the program's parameter file at a relay."""
    direto = os.path.join(loja.dir, "direto")
    os.makedirs(direto)
    for nome in os.listdir(loja.programa):
        if nome.endswith(".ini") or nome.endswith("_conn.txt"):
            shutil.copy2(os.path.join(loja.programa, nome), direto)
    arquivo = [n for n in os.listdir(loja.programa) if n.endswith("_DBExpress_conn.txt")][0]
    caminho = os.path.join(loja.programa, arquivo)
    texto = open(caminho, encoding="latin-1").read()
    if loja.forma == "MySQL":
        porta = int(re.search(r"^Port=(\d+)", texto, re.M).group(1))
        revezamento = Revezamento(("127.0.0.1", porta))
        texto = re.sub(r"^Port=\d+", "Port=%d" % revezamento.porta, texto, flags=re.M)
    else:
        revezamento = Revezamento(("127.0.0.1", 3050))
        texto = re.sub(r"^Database=localhost:", "Database=localhost/%d:" % revezamento.porta, texto, flags=re.M)
    open(caminho, "w", encoding="latin-1").write(texto)
    return revezamento, direto


def separa_log(instantaneo):
    """The snapshot without the import log, and the import log's texts."""
    resto, log, no_log = [], set(), False
    for linha in instantaneo.splitlines():
        if linha.startswith("# "):
            no_log = linha.startswith("# LOG_IMPORTACAO")
            if no_log:
                continue
        if no_log:
            log.add(linha)
        else:
            resto.append(linha)
    return "\n".join(resto), log


def instantaneo_direto(loja, direto):
    import subprocess
    return subprocess.run([os.path.join(loja.build, "tests/confiabilidade/qb_confiabilidade"), "instantaneo", direto],
                          check=True, capture_output=True, text=True).stdout


def referencia(build, forma):
    loja = Loja(build, forma)
    try:
        grande = grava_grande(loja)
        inicio = loja.inicia()
        loja.espera_log("Localizando Movimentos e Cadastros", inicio)
        loja.espera_restarem([loja.ruim], limite=240)
        time.sleep(0.5)
        loja.encerra()
        return loja.instantaneo(), grande
    finally:
        loja.encerra()
        loja.apaga()


def grava_grande(loja):
    import subprocess
    return subprocess.run([os.path.join(loja.build, "tests/confiabilidade/qb_confiabilidade"), "grande",
                           loja.pasta_empresa], check=True, capture_output=True, text=True).stdout.strip()


def cenario(build, forma, esperado, pausa):
    loja = Loja(build, forma)
    try:
        grande = grava_grande(loja)
        revezamento, direto = pelo_revezamento(loja)
        inicio = loja.inicia()
        loja.espera_log("Localizando Movimentos e Cadastros", inicio)
        copia = os.path.join(loja.programa, "Script", grande)
        fim = time.monotonic() + 60
        while not os.path.exists(copia):  # the large file is being imported now
            if time.monotonic() > fim:
                raise RuntimeError("the large file was never picked up")
            time.sleep(0.02)
        time.sleep(0.3)
        revezamento.derruba()
        corte = time.monotonic()
        time.sleep(pausa)
        if loja.processo.poll() is not None:
            raise RuntimeError("quibral ended during the outage")
        if grande not in loja.arquivos():
            raise RuntimeError("the file being imported left the exchange folder during the outage")
        durante = instantaneo_direto(loja, direto)
        if "UID=GRANDE" in durante:
            raise RuntimeError("part of the interrupted file was committed")
        revezamento.volta()
        try:
            loja.espera_restarem([loja.ruim], limite=420)
        except RuntimeError:
            print("\n".join(l for _, l in loja.log[-40:]), flush=True)
            raise
        recuperado = time.monotonic() - corte
        time.sleep(0.5)
        if loja.processo.poll() is not None:
            raise RuntimeError("quibral ended after the outage")
        loja.encerra()
        obtido = instantaneo_direto(loja, direto)
        # The interrupted attempt may leave its own import-log row; nothing else may differ.
        sem_log, log_obtido = separa_log(obtido)
        esperado_sem_log, log_esperado = separa_log(esperado)
        ok = sem_log == esperado_sem_log and log_esperado <= log_obtido
        return ok, recuperado, diferencas(esperado, obtido)
    finally:
        loja.encerra()
        loja.apaga()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--formas", default="MySQL,FirebirdServidor")
    args = parser.parse_args()
    falhas = 0
    for forma in args.formas.split(","):
        esperado, _ = referencia(args.build, forma)
        for nome, pausa in (("server down for 8 s", 8.0), ("server restarted between two statements", 0.2)):
            ok, recuperado, diff = cenario(args.build, forma, esperado, pausa)
            print("%s: %s: %s, all imported %.1f s after the cut" % (forma, nome, "recovered, same store" if ok else "MISMATCH", recuperado),
                  flush=True)
            if not ok:
                falhas += 1
                print(diff, flush=True)
    print("%d failed outages" % falhas)
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
