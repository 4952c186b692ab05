#include "session/ValorVinculado.h"

#include <QSqlQuery>

#include <cstring>

bool mesmoValorVinculado(const QVariant& anterior, const QVariant& novo)
{
    if (anterior.metaType() != novo.metaType() || anterior.isNull() != novo.isNull())
        return false;
    if (novo.isNull())
        return true;
    switch (novo.typeId()) {
    case QMetaType::QString: {
        const auto& a = *static_cast<const QString*>(anterior.constData());
        const auto& b = *static_cast<const QString*>(novo.constData());
        return a.isNull() == b.isNull() && a == b;
    }
    case QMetaType::Int:
        return *static_cast<const int*>(anterior.constData()) == *static_cast<const int*>(novo.constData());
    case QMetaType::LongLong:
        return *static_cast<const qlonglong*>(anterior.constData()) == *static_cast<const qlonglong*>(novo.constData());
    case QMetaType::Double:
        return std::memcmp(anterior.constData(), novo.constData(), sizeof(double)) == 0;
    default:
        return false;
    }
}

void vinculaPosicionais(QSqlQuery& consulta, const QVariantList& valores)
{
    for (qsizetype i = 0; i < valores.size(); ++i) {
        if (!mesmoValorVinculado(consulta.boundValue(static_cast<int>(i)), valores[i]))
            consulta.bindValue(static_cast<int>(i), valores[i]);
    }
}
