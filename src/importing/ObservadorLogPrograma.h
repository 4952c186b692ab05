#pragma once

#include "importing/CicloImportacao.h"

#include <QSet>

/// Without a display: what the window would show goes to the program log. A status that repeats
/// every few seconds is written once, when it changes; a kind's status text only when the kind
/// has files.
class ObservadorLogPrograma : public ObservadorCiclo {
public:
    void textoConexao(const QString& texto) override;
    void textoStatus(const QString& texto) override;
    void progresso(int minimo, int maximo, int posicao) override;
    void arquivoTratado(const QString& tipo, const QString& nome, bool importado, bool noticia) override;
    void estadoConexao(bool conectado, const QString& motivo) override;

private:
    QSet<QString> m_textosDaConexao;  // shown since the connection was last lost
    QString m_statusPendente;
};
