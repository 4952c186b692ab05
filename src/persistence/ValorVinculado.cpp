#include "persistence/ValorVinculado.h"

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
