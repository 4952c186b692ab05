#pragma once

#include "persistence/Atributos.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

class TClientDataSet;

/// Kinds of field of an in-memory table.
enum TFieldType : std::uint8_t { ftString, ftInteger, ftFloat, ftDateTime, ftBoolean };

/// Where the table stands: closed, browsing rows, editing the current row, or holding a new
/// row that `Post` will add.
enum TDataSetState : std::uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert };

/// The definition of a field; `Size` is the width of a text field in characters.
struct TFieldDef {
    QString Name;
    TFieldType DataType = ftString;
    int Size = 0;
};

/// The field definitions from which `CreateDataSet` builds the fields. Names are unique
/// without regard to case.
class TFieldDefs {
public:
    /// Raises `Erro` for a name already defined or empty. A text field without a width gets
    /// 20 characters.
    void Add(const QString& nome, TFieldType tipo, int tamanho = 0);
    void Clear() { m_defs.clear(); }
    int Count() const { return static_cast<int>(m_defs.size()); }
    const TFieldDef& operator[](int indice) const { return m_defs.at(indice); }
    /// Position of the definition named `nome` (any case), or -1.
    int IndexOf(const QString& nome) const;

private:
    std::vector<TFieldDef> m_defs;
};

/// An index: the rows ordered by the fields named in `Fields` (separated by ';'), ascending,
/// text compared exactly, empty values first.
struct TIndexDef {
    QString Name;
    QString Fields;
};

class TIndexDefs {
public:
    /// Raises `Erro` for a name already defined or empty.
    void Add(const QString& nome, const QString& campos);
    void Clear() { m_defs.clear(); }
    int Count() const { return static_cast<int>(m_defs.size()); }
    const TIndexDef& operator[](int indice) const { return m_defs.at(indice); }
    /// The definition named `nome` (any case), or nullptr.
    const TIndexDef* Find(const QString& nome) const;

private:
    std::vector<TIndexDef> m_defs;
};

/// A field of an open table: reads and writes the value of the current row (or of the row
/// being edited or added). Writing is allowed only while editing or adding a row.
///
/// Conversions: the value kept always has the field's own kind. Text fields keep at most
/// `Size` characters (longer texts are cut). Reading a field as text gives the value text
/// (numbers with '.', dates as dd/MM/yyyy with the time when not midnight, Booleans as
/// "True"/"False"). Writing text into a number, date-time or Boolean field converts it
/// (whole numbers as `textoParaInteiro` takes them; decimals with '.'; dates as dd/MM/yyyy
/// with an optional HH:mm or HH:mm:ss; Booleans by the first letter T/Y or F/N) and raises
/// `Erro` when it does not convert; an empty text empties such a field (null), as the class
/// library does. A floating-point value read or written as an integer is
/// rounded. Reading an empty (null) field gives the empty text, 0, false or an invalid
/// date-time. Kinds that do not convert (a date-time read as integer, for instance) raise.
class TField {
public:
    const QString& FieldName() const { return m_def.Name; }
    TFieldType DataType() const { return m_def.DataType; }
    int Size() const { return m_def.Size; }
    int Index() const { return m_indice; }

    /// Display format of a number (what a grid would show); carried, not applied.
    QString DisplayFormat;
    /// Edit mask of a text ("##.###-####;0;_"); carried, not applied.
    QString EditMask;
    /// Integer and floating-point fields start right-aligned, the others left-aligned.
    TAlignment Alignment = taLeftJustify;

    bool IsNull() const;
    void Clear();
    /// The value kept, in the field's kind; a null QVariant when empty.
    QVariant Value() const;
    /// Converts `valor` to the field's kind; a null or invalid QVariant empties the field.
    void setValue(const QVariant& valor);

    QString AsString() const;
    void setAsString(const QString& valor);
    int AsInteger() const;
    void setAsInteger(int valor);
    double AsFloat() const;
    void setAsFloat(double valor);
    QDateTime AsDateTime() const;
    void setAsDateTime(const QDateTime& valor);
    bool AsBoolean() const;
    void setAsBoolean(bool valor);

private:
    friend class TClientDataSet;
    TField(TClientDataSet& tabela, TFieldDef def, int indice);
    QVariant converte(const QVariant& valor) const;
    [[noreturn]] void naoConverte(const QString& como) const;

    TClientDataSet& m_tabela;
    TFieldDef m_def;
    int m_indice;
};

/// An in-memory table: named, typed fields built from field definitions, rows that can be
/// appended, edited and deleted, and a current row. Rows follow the order in which they were
/// added, or the order of the index named by `IndexName`.
///
/// Navigation follows the class library: `First` and `Last` set `Bof` / `Eof`; `Next` on the
/// last row leaves it current and sets `Eof`. Moving, appending or changing the index while a
/// row is being edited or added posts it first; emptying or closing the table drops it.
/// Operations on a closed table raise `Erro`, except
/// the read-only tests (`Active`, `Eof`, `Bof`, `IsEmpty`, `RecordCount`), which report a
/// closed table as empty.
class TClientDataSet {
public:
    explicit TClientDataSet(const QString& nome = QString());
    ~TClientDataSet();
    TClientDataSet(const TClientDataSet&) = delete;
    TClientDataSet& operator=(const TClientDataSet&) = delete;

    const QString& Name() const { return m_nome; }

    TFieldDefs FieldDefs;
    TIndexDefs IndexDefs;

    /// The index that orders the rows; empty for the order of arrival. Naming an index that
    /// is not defined raises `Erro` (at once when open, at `CreateDataSet` otherwise).
    const QString& IndexName() const { return m_indice; }
    void setIndexName(const QString& nome);

    /// Builds the fields from `FieldDefs` and opens the table, empty. Raises `Erro` when the
    /// table is open or has no field definition.
    void CreateDataSet();
    /// Closes the table: the rows and the fields (with their formats) are gone; the field and
    /// index definitions stay. A row being edited or added is dropped.
    void Close();
    bool Active() const { return m_estado != dsInactive; }
    TDataSetState State() const { return m_estado; }

    int FieldCount() const { return static_cast<int>(m_campos.size()); }
    TField& Fields(int indice) const;
    /// The field named `nome` (any case), or nullptr.
    TField* FindField(const QString& nome) const;
    /// The field named `nome` (any case); raises `Erro` when there is none.
    TField& FieldByName(const QString& nome) const;

    /// Starts a new, empty row (state dsInsert); `Post` adds it.
    void Append();
    /// Starts editing the current row (state dsEdit); on an empty table, as `Append`.
    void Edit();
    /// Stores the row being edited or added and makes it the current row. Raises `Erro` when
    /// no row is being edited or added.
    void Post();
    /// Drops the changes of the row being edited or the row being added; after a cancelled
    /// `Append` the row that was current before stays current.
    void Cancel();
    /// Removes the current row (or drops the row being added); the next row becomes current,
    /// or the previous one when the last was removed. Raises `Erro` on an empty table.
    void Delete();
    /// Removes every row; the table stays open with its fields.
    void EmptyDataSet();

    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const;
    bool Bof() const;
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    /// Position of the current row, counting from 1; 0 when there is none or a row is being
    /// added.
    int RecNo() const;

private:
    friend class TField;
    const QVariant& valorAtual(int campo) const;
    void escreveAtual(int campo, const QVariant& valor);
    void exigeAberta(const char* operacao) const;
    void postaPendente();
    void reordena();
    void posicionaNaLinha(std::size_t linha);
    std::vector<int> colunasDoIndice(const QString& nome) const;

    QString m_nome;
    QString m_indice;
    TDataSetState m_estado = dsInactive;
    std::vector<std::unique_ptr<TField>> m_campos;
    std::vector<std::vector<QVariant>> m_linhas;  // in order of arrival
    std::vector<std::size_t> m_ordem;              // rows in the order of the index
    int m_atual = -1;                              // position in m_ordem
    bool m_eof = true;
    bool m_bof = true;
    std::vector<QVariant> m_buffer;                // the row being edited or added
};
