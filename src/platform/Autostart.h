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

    /// Writes the entry at `destino` when nothing exists there yet: an existing entry is never
    /// changed, whatever it holds. Creates the missing folders. True when the entry was written
    /// now; a failure (no rights) is not an error for the caller: it returns false with the
    /// reason in `motivo`, and the next start tries again.
    static bool registra(const QString& pastaPrograma, const QString& destino, QString* motivo = nullptr);
};
