#include "persistence/Atributos.h"

TLocalDisplayColumn::TLocalDisplayColumn(std::initializer_list<TLocalDisplay> membros)
{
    for (const TLocalDisplay membro : membros)
        m_bits = static_cast<std::uint8_t>(m_bits | (1U << membro));
}

TLocalDisplayColumn TLocalDisplayColumn::deByte(std::uint8_t bits)
{
    TLocalDisplayColumn conjunto;
    conjunto.m_bits = bits;
    return conjunto;
}

namespace {
bool contemAlgum(TLocalDisplayColumn proprio, TLocalDisplayColumn procurados)
{
    for (int membro = ldGrid; membro <= ldLookup; ++membro) {
        const auto m = static_cast<TLocalDisplay>(membro);
        if (procurados.contem(m) && proprio.contem(m))
            return true;
    }
    return false;
}
}  // namespace

TTable::TTable(const QString& pName, const QString& pCatalog, const QString& pSchema)
    : Name(pName), Catalog(pCatalog), Schema(pSchema)
{
}

TTable::TTable(const QString& pName, const QString& pSchema) : Name(pName), Schema(pSchema) {}

TTable::TTable(const QString& pName) : Name(pName) {}

TGeneratedValue::TGeneratedValue(const TStrategy* pStrategy, const QString& pGenerator)
    : Strategy(pStrategy), Generator(pGenerator)
{
}

TGeneratedValue::TGeneratedValue(const QString& pStrategy) : Generator(pStrategy) {}

TId::TId(const QString& pNameField) : NameField(pNameField) {}

TId::TId(const QString& pNameField, TLocalDisplayColumn pLocalDisplay)
    : NameField(pNameField), LocalDisplay(pLocalDisplay)
{
}

bool TId::LocalDisplayIs(TLocalDisplay pLocalDisplay) const
{
    return LocalDisplay.contem(pLocalDisplay);
}

bool TId::LocalDisplayContainsOneTheseItems(TLocalDisplayColumn pLocalDisplay) const
{
    return contemAlgum(LocalDisplay, pLocalDisplay);
}

TColumn::TColumn(const QString& pName, const QString& pCaption, TLocalDisplayColumn pLocalDisplay, bool pTransiente)
    : Name(pName), Caption(pCaption), LocalDisplay(pLocalDisplay), Transiente(pTransiente)
{
}

TColumn::TColumn(const QString& pName, const QString& pCaption, int pLength, TLocalDisplayColumn pLocalDisplay,
                 bool pTransiente)
    : TColumn(pName, pCaption, pLocalDisplay, pTransiente)
{
    Length = pLength;
}

TColumn::TColumn(const QString& pName, const QString& pCaption, TLocalDisplay pLocalDisplay, int pLenpth)
    : Name(pName), Caption(pCaption), Length(pLenpth), LocalDispay(pLocalDisplay)
{
}

TColumn::TColumn(const QString& pName, const QString& pCaption, TLocalDisplay pLocalDisplay, int pLenpth,
                 bool pTransiente)
    : Name(pName), Caption(pCaption), Length(pLenpth), LocalDispay(pLocalDisplay), Transiente(pTransiente)
{
}

TColumn::TColumn(const QString& pName, const QString& pCaption, TLocalDisplay pLocalDisplay, bool pTransiente)
    : Name(pName), Caption(pCaption), LocalDispay(pLocalDisplay), Transiente(pTransiente)
{
}

TColumn::TColumn(const QString& pName) : Name(pName) {}

TColumn::TColumn(const QString& pName, const QString& pCaption, bool pTransiente, bool /*ptipo*/)
    : Name(pName), Caption(pCaption), Transiente(pTransiente)
{
}

bool TColumn::LocalDisplayIs(TLocalDisplay pLocalDisplay) const
{
    return LocalDisplay.contem(pLocalDisplay);
}

bool TColumn::LocalDisplayContainsOneTheseItems(TLocalDisplayColumn pLocalDisplay) const
{
    return contemAlgum(LocalDisplay, pLocalDisplay);
}

TColumn TColumn::Clone() const
{
    return TColumn(Name, Caption, Length, LocalDisplay, Transiente);
}

TFormatter::TFormatter(const QString& pFormatter) : Formatter(pFormatter) {}

TFormatter::TFormatter(TAlignment pAlignment) : Alignment(pAlignment) {}

TFormatter::TFormatter(const QString& pFormatter, TAlignment pAlignment)
    : Formatter(pFormatter), Alignment(pAlignment)
{
}
