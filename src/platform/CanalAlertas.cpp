#include "platform/CanalAlertas.h"

#include "platform/LogPrograma.h"

CanalAlertas& CanalAlertas::instancia()
{
    static CanalAlertas canal;
    return canal;
}

void CanalAlertas::envia(const QString& texto)
{
    escreveLogPrograma(QStringLiteral("Aviso: ") + texto);
    Q_EMIT instancia().alerta(texto);
}
