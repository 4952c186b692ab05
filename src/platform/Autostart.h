#pragma once

#include <QString>

/// The machine-wide autostart entry that starts the integrator with every desktop session:
/// an XDG desktop file named "IniciarIntegracaoLojas.desktop" whose `Exec=` is the program
/// folder followed by the fixed name "quibral" (never the name of the running file).
class Autostart {
public:
    Autostart() = delete;

    /// "/etc/xdg/autostart/IniciarIntegracaoLojas.desktop".
    static QString caminhoPadrao();

    /// The text of the entry for `pastaPrograma` (with or without a trailing '/').
    static QString conteudo(const QString& pastaPrograma);

    /// The program an entry starts: the first argument of its `Exec=` line, unquoted and
    /// unescaped as the desktop entry format says. Empty when the entry has none.
    static QString programaDoExec(const QString& conteudo);

    /// Writes the entry at `destino` when nothing exists there yet. An existing entry is left as
    /// it is, whatever it holds, with one exception: a plain file whose `Exec=` names an absolute
    /// path where no program exists any more (the program moved, an upgrade or removal took the
    /// old one away) is written again for `pastaPrograma`, when the program is there. Creates the
    /// missing folders. True when the entry was written now; a failure (no rights) is not an
    /// error for the caller: it returns false with the reason in `motivo`, and the next start
    /// tries again.
    static bool registra(const QString& pastaPrograma, const QString& destino, QString* motivo = nullptr);
};
