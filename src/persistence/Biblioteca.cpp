#include "persistence/Biblioteca.h"

#include "connection/UDataModule.h"
#include "session/VigiaChamadas.h"
#include "persistence/ComandoSql.h"
#include "persistence/ValorTexto.h"
#include "platform/Erro.h"
#include "platform/Numeros.h"


#include <cmath>
#include <optional>

namespace {

/// Runs the lookup and gives the first row's value; nullopt when no row comes back.
std::optional<QVariant> consultaValor(const QString& coluna, const QString& tabela,
                                      const QString& colunaChave, const QString& valorChave)
{
    if (!FDataModule)
        throw Erro(QStringLiteral("O módulo de dados não foi criado"));
    TSQLConnection& conexao = FDataModule->Conexao;
    conexao.Open();
    const QString sql = QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM ") + tabela +
                        QStringLiteral(" WHERE ") + colunaChave + QStringLiteral(" = :Parametro");
    // Prepared once per text: the stock rules and the group load run this per record.
    const auto consulta = ExecutaSql(conexao, sql, {{QStringLiteral(":Parametro"), valorChave}});
    std::optional<QVariant> valor;
    if (proximaLinha(*consulta))
        valor = consulta->value(0);
    consulta->finish();
    return valor;
}

}  // namespace

int ConsultaValorInteiro(const QString& coluna, const QString& tabela, const QString& colunaChave,
                         const QString& valorChave)
{
    const std::optional<QVariant> valor = consultaValor(coluna, tabela, colunaChave, valorChave);
    if (!valor || valor->isNull())
        return 0;
    switch (valor->typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        bool ok = false;
        const qlonglong n = valor->toLongLong(&ok);
        if (ok && n >= INT32_MIN && n <= INT32_MAX)
            return static_cast<int>(n);
        break;
    }
    case QMetaType::Double: {
        const double d = valor->toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && d >= INT32_MIN && d <= INT32_MAX)
            return static_cast<int>(d);
        break;
    }
    default:
        if (const std::optional<int> n = textoParaInteiro(TextoDoValor(*valor)))
            return *n;
        break;
    }
    throw Erro(QStringLiteral("'%1' não é um valor inteiro válido (%2.%3)")
                   .arg(TextoDoValor(*valor), tabela, coluna));
}

QString ConsultaValorTexto(const QString& coluna, const QString& tabela, const QString& colunaChave,
                           const QString& valorChave)
{
    if (valorChave.isEmpty())
        return {};
    const std::optional<QVariant> valor = consultaValor(coluna, tabela, colunaChave, valorChave);
    if (!valor)
        return {};
    return TextoDoValor(*valor);
}
