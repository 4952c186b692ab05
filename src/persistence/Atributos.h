#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <variant>

/// Where a column is meant to be shown (carried for the back office; nothing here reads it).
enum TLocalDisplay : std::uint8_t { ldGrid = 0, ldgridLookup = 1, ldComboBox = 2, ldLookup = 3 };

/// A set of `TLocalDisplay`, one byte: bit n set means the member of ordinal n is in it.
class TLocalDisplayColumn {
public:
    TLocalDisplayColumn() = default;
    TLocalDisplayColumn(std::initializer_list<TLocalDisplay> membros);
    static TLocalDisplayColumn deByte(std::uint8_t bits);

    bool contem(TLocalDisplay membro) const { return (m_bits >> membro) & 1U; }
    bool vazio() const { return m_bits == 0; }
    std::uint8_t byte() const { return m_bits; }
    bool operator==(const TLocalDisplayColumn&) const = default;

private:
    std::uint8_t m_bits = 0;
};

/// The class library's alignment.
enum TAlignment : std::uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

/// Marks a persistent class.
struct TEntity {};

/// The table of a value object; the mapper reads `Name`.
struct TTable {
    TTable(const QString& pName, const QString& pCatalog, const QString& pSchema);
    TTable(const QString& pName, const QString& pSchema);
    explicit TTable(const QString& pName);

    QString Name;
    QString Catalog;
    QString Schema;
};

/// Type of `TGeneratedValue::Strategy`; never created by the value objects.
struct TStrategy {
    QString FTipo;
};

/// Key generation hint; nothing reads it.
struct TGeneratedValue {
    TGeneratedValue(const TStrategy* pStrategy, const QString& pGenerator);
    /// The form the value objects use: the text goes to `Generator`, `Strategy` stays empty.
    explicit TGeneratedValue(const QString& pStrategy);

    const TStrategy* Strategy = nullptr;
    QString Generator;
};

/// Marks the key property; `NameField` is the key column.
struct TId {
    explicit TId(const QString& pNameField);
    TId(const QString& pNameField, TLocalDisplayColumn pLocalDisplay);

    bool LocalDisplayIs(TLocalDisplay pLocalDisplay) const;
    bool LocalDisplayContainsOneTheseItems(TLocalDisplayColumn pLocalDisplay) const;

    QString NameField;
    TLocalDisplayColumn LocalDisplay;
};

/// A mapped column. The seven constructors set exactly the fields their comments name; the
/// others keep their zero value. Note the two display hints: the set `LocalDisplay` (set only
/// by 1 and 2) and the single member `LocalDispay` (spelled so; set only by 3, 4 and 5).
struct TColumn {
    /// 1: Name, Caption, LocalDisplay, Transiente.
    TColumn(const QString& pName, const QString& pCaption, TLocalDisplayColumn pLocalDisplay, bool pTransiente);
    /// 2: as 1, then Length.
    TColumn(const QString& pName, const QString& pCaption, int pLength, TLocalDisplayColumn pLocalDisplay,
            bool pTransiente);
    /// 3: Name, Caption, LocalDispay, Length (the standard form).
    TColumn(const QString& pName, const QString& pCaption, TLocalDisplay pLocalDisplay, int pLenpth);
    /// 4: Name, Caption, LocalDispay, Length, Transiente.
    TColumn(const QString& pName, const QString& pCaption, TLocalDisplay pLocalDisplay, int pLenpth,
            bool pTransiente);
    /// 5: Name, Caption, LocalDispay, Transiente.
    TColumn(const QString& pName, const QString& pCaption, TLocalDisplay pLocalDisplay, bool pTransiente);
    /// 6: Name.
    explicit TColumn(const QString& pName);
    /// 7: Name, Caption, Transiente; `ptipo` is accepted and not stored.
    TColumn(const QString& pName, const QString& pCaption, bool pTransiente, bool ptipo);

    bool LocalDisplayIs(TLocalDisplay pLocalDisplay) const;
    bool LocalDisplayContainsOneTheseItems(TLocalDisplayColumn pLocalDisplay) const;
    /// A new column built with constructor 2 from Name, Caption, Length, LocalDisplay and
    /// Transiente (`LocalDispay` is not carried over).
    TColumn Clone() const;

    QString Name;
    QString Caption;
    int Length = 0;
    TLocalDisplayColumn LocalDisplay;
    TLocalDisplay LocalDispay = ldGrid;
    bool Transiente = false;
};

/// Display format (numeric fields) or edit mask (text fields) and alignment of a column.
struct TFormatter {
    explicit TFormatter(const QString& pFormatter);
    explicit TFormatter(TAlignment pAlignment);
    TFormatter(const QString& pFormatter, TAlignment pAlignment);

    QString Formatter;
    TAlignment Alignment = taLeftJustify;
};

/// An attribute of a property, in declaration order.
using TAtributo = std::variant<TId, TGeneratedValue, TColumn, TFormatter>;
/// An attribute of a class.
using TAtributoClasse = std::variant<TEntity, TTable>;
