"""Shared pieces of the crash and outage checks: a store prepared for the real program, the
program started and stopped, the exchange folder and the database read back."""
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time

AUTOSTART = "/etc/xdg/autostart/IniciarIntegracaoLojas.desktop"


class Loja:
    """A store for one run: program folder with its own copy of the executable, exchange tree,
    and a fresh database of the given form."""

    def __init__(self, build, forma, raiz=None, travas_proprias=False, outra_maquina_de=None):
        """travas_proprias: the program's machine-wide lock directory is a folder of this run (as
        on a machine of its own) instead of the one of the environment.
        outra_maquina_de: another Loja; this one is then a second machine of that store: its own
        program folder (with its own lock directory), whose settings reach the same database, on
        the same exchange tree; nothing is prepared."""
        self.build = os.path.abspath(build)
        self.forma = forma
        if outra_maquina_de:
            raiz, travas_proprias = outra_maquina_de.dir, True
        self.dir = tempfile.mkdtemp(prefix="qb-conf-", dir=raiz)
        os.chmod(self.dir, 0o755)
        self.programa = os.path.join(self.dir, "programa")
        self.run = os.path.join(self.dir, "run")
        os.makedirs(self.run, mode=0o700)
        self.travas = None
        if travas_proprias:
            self.travas = os.path.join(self.dir, "travas")
            os.makedirs(self.travas)
        if outra_maquina_de:
            # The program reads Conexao.ini and the parameter files from its folder; the exchange
            # root comes from the database.
            self.troca = outra_maquina_de.troca
            self.ruim = outra_maquina_de.ruim
            os.makedirs(self.programa)
            for nome in os.listdir(outra_maquina_de.programa):
                if nome.endswith(".ini") or nome.endswith("_conn.txt"):
                    shutil.copy2(os.path.join(outra_maquina_de.programa, nome), self.programa)
        else:
            self.troca = os.path.join(self.dir, "troca")
            saida = subprocess.run(
                [os.path.join(self.build, "tests/confiabilidade/qb_confiabilidade"), "prepara", forma,
                 self.programa, self.troca],
                check=True, capture_output=True, text=True)
            self.ruim = saida.stdout.strip()
        shutil.copy2(os.path.join(self.build, "quibral"), os.path.join(self.programa, "quibral"))
        self.pasta_empresa = os.path.join(self.troca, "EMPRESA1")
        self.processo = None
        self.log = []
        self._leitor = None

    def arquivos(self):
        return sorted(n for n in os.listdir(self.pasta_empresa) if not n.startswith("."))

    def inicia(self):
        ambiente = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        ambiente["XDG_RUNTIME_DIR"] = self.run
        if self.travas:
            ambiente["QUIBRAL_DIRETORIO_TRAVAS"] = self.travas
        # As the service runs it: headless, so that it writes no autostart entry into the machine.
        self.processo = subprocess.Popen([os.path.join(self.programa, "quibral"), "--headless"], cwd=self.dir, env=ambiente,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                         errors="replace")
        self._leitor = threading.Thread(target=self._le_log, args=(self.processo,), daemon=True)
        self._leitor.start()
        return time.monotonic()

    def _le_log(self, processo):
        for linha in processo.stderr:
            self.log.append((time.monotonic(), linha.rstrip("\n")))

    def espera_log(self, texto, desde, limite=60.0):
        fim = time.monotonic() + limite
        while time.monotonic() < fim:
            for instante, linha in list(self.log):
                if instante >= desde and texto in linha:
                    return instante
            if self.processo.poll() is not None:
                raise RuntimeError("quibral ended (%s) while waiting for %r" % (self.processo.returncode, texto))
            time.sleep(0.05)
        raise RuntimeError("timed out waiting for %r; program log:\n%s" % (texto, "\n".join(l for _, l in self.log[-15:])))

    def espera_restarem(self, esperados, limite=180.0):
        fim = time.monotonic() + limite
        while time.monotonic() < fim:
            if self.arquivos() == sorted(esperados):
                return time.monotonic()
            if self.processo.poll() is not None:
                raise RuntimeError("quibral ended (%s) while importing" % self.processo.returncode)
            time.sleep(0.1)
        raise RuntimeError("files left after %.0f s: %s" % (limite, self.arquivos()))

    def mata(self):
        self.processo.send_signal(signal.SIGKILL)
        self.processo.wait()

    def encerra(self):
        # What a run wrote is committed by the time the folder holds only the failing file:
        # the end itself needs no grace.
        if self.processo and self.processo.poll() is None:
            self.mata()

    def instantaneo(self):
        return subprocess.run(
            [os.path.join(self.build, "tests/confiabilidade/qb_confiabilidade"), "instantaneo", self.programa],
            check=True, capture_output=True, text=True).stdout

    def apaga(self):
        # The program registers itself in the machine-wide autostart when the entry is missing:
        # an entry that names this store's program folder is this run's, and goes with it.
        try:
            with open(AUTOSTART, encoding="utf-8") as entrada:
                nosso = ('Exec="%s"' % os.path.join(self.programa, "quibral")) in entrada.read().splitlines()
        except OSError:
            nosso = False
        if nosso:
            os.remove(AUTOSTART)
        shutil.rmtree(self.dir, ignore_errors=True)


def diferencas(a, b, limite=40):
    import difflib
    return "\n".join(list(difflib.unified_diff(a.splitlines(), b.splitlines(), "limpa", "com falhas", lineterm=""))[:limite])
