#include "importing/IndiceMarcas.h"

#include "session/Dialeto.h"
#include "session/TSQLConnection.h"
#include "session/VigiaChamadas.h"
#include "persistence/ComandoSql.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"

#include <QSqlQuery>

namespace marcas {

void garanteIndice(TSQLConnection& conexao)
{
    try {
        const auto consulta =
            ExecutaSql(conexao, conexao.dialeto().contaIndiceSql(QStringLiteral("INTEGRACAO_PDV"), QStringLiteral("IDENTIFICA")));
        const bool existe = proximaLinha(*consulta) && consulta->value(0).toInt() > 0;
        consulta->finish();
        if (existe)
            return;
        QSqlQuery criacao(conexao.banco());
        const QString indice = QStringLiteral("CREATE INDEX IX_INTEGRACAO_PDV_IDENTIFICA ON INTEGRACAO_PDV (IDENTIFICA)");
        conexao.executa(criacao, indice, &indice);
        escreveLogPrograma(QStringLiteral("Índice IX_INTEGRACAO_PDV_IDENTIFICA criado em INTEGRACAO_PDV (IDENTIFICA): cada "
                                          "arquivo tomado procura nela a sua marca de entrega"));
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Índice de INTEGRACAO_PDV (IDENTIFICA) não verificado nem criado (as passagens "
                                          "seguem, mais lentas com muitos arquivos): ") +
                           erro.mensagem());
    }
}

}  // namespace marcas
