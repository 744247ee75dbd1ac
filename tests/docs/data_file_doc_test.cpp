// docs/data-file.md against the reader, the writer and the field table: its example is exactly what
// the editor writes, and its tables list every type and every element as the code has them.

#include "datafile/datafile.h"
#include "model/catalogs.h"
#include "model/field_table.h"
#include "platform/codepage.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

using namespace zk::model;

namespace {

QString Document() {
    QFile f(QStringLiteral(ZK_DOCS_DIR "/data-file.md"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return QString::fromUtf8(f.readAll());
}

// The lines of the section that starts with `heading` (up to the next heading of any level).
QStringList Section(const QString& doc, const QString& heading) {
    const QStringList lines = doc.split(u'\n');
    const qsizetype start = lines.indexOf(heading);
    if (start < 0) {
        ADD_FAILURE() << "no section " << heading.toStdString();
        return {};
    }
    QStringList out;
    for (qsizetype i = start + 1; i < lines.size() && !lines[i].startsWith(u'#'); ++i)
        out << lines[i];
    return out;
}

// The rows of the first table in `lines`, past its header, cells trimmed and without backticks.
QList<QStringList> TableRows(const QStringList& lines) {
    QList<QStringList> rows;
    for (const QString& line : lines) {
        if (!line.startsWith(u'|')) {
            if (!rows.isEmpty())
                break;
            continue;
        }
        QStringList cells = line.trimmed().mid(1).chopped(1).split(u'|');
        for (QString& c : cells)
            c = c.trimmed().remove(u'`');
        rows << cells;
    }
    return rows.size() >= 2 ? rows.mid(2) : QList<QStringList>{};
}

template <typename R> QStringList Names(std::span<const TField<R>> fields) {
    QStringList names;
    for (const TField<R>& f : fields)
        names << QString::fromLatin1(f.name);
    return names;
}

// One section's type table against the field table: a row per ordinal with its name and elements.
template <typename Fields, typename Catalog>
void CheckTypeTable(const QString& heading, int count, const Catalog& names, Fields fieldsOf) {
    SCOPED_TRACE(heading.toStdString());
    const QList<QStringList> rows = TableRows(Section(Document(), heading));
    ASSERT_EQ(rows.size(), count);
    for (int typ = 0; typ < count; ++typ) {
        const QStringList& row = rows[typ];
        ASSERT_EQ(row.size(), 3);
        EXPECT_EQ(row[0], QString::number(typ));
        EXPECT_EQ(row[1], names[typ]);
        const QStringList expected = Names(fieldsOf(typ));
        EXPECT_EQ(row[2], expected.isEmpty() ? QStringLiteral("none") : expected.join(QStringLiteral(", ")))
            << "typ " << typ;
    }
}

QString KindText(TFieldKind kind) {
    switch (kind) {
    case TFieldKind::Bool:
        return QStringLiteral("Boolean");
    case TFieldKind::Integer:
        return QStringLiteral("integer");
    case TFieldKind::Cardinal:
        return QStringLiteral("unsigned");
    case TFieldKind::Enum:
        return QStringLiteral("enumeration");
    case TFieldKind::Color:
        return QStringLiteral("colour");
    case TFieldKind::Char:
        return QStringLiteral("character");
    case TFieldKind::String:
        return QStringLiteral("text");
    case TFieldKind::Placement:
        return QStringLiteral("placement group");
    }
    return {};
}

} // namespace

// The example is a file the editor reads whole and writes back byte for byte.
TEST(DataFileDocument, TheExampleIsExactlyWhatTheEditorWrites) {
    const QStringList lines = Section(Document(), QStringLiteral("## Example"));
    const qsizetype open = lines.indexOf(QStringLiteral("```xml"));
    ASSERT_GE(open, 0);
    const qsizetype close = lines.indexOf(QStringLiteral("```"), open + 1);
    ASSERT_GT(close, open + 1);
    const QString text = lines.mid(open + 1, close - open - 1).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const QByteArray bytes = zk::platform::FromUnicode(text);
    ASSERT_EQ(zk::platform::ToUnicode(bytes), text) << "the example holds only Windows-1250 text";

    TWszystkieDane data;
    ASSERT_TRUE(zk::datafile::ReadDataBytes(data, bytes));
    ASSERT_EQ(data.Pol.size(), 1);
    EXPECT_EQ(data.Pol[0].war.size(), 1);
    EXPECT_EQ(data.Pol[0].rozk.size(), 2);
    EXPECT_EQ(QString::fromLatin1(zk::datafile::DataFileBytes(data)), QString::fromLatin1(bytes));
}

TEST(DataFileDocument, TheTypeTablesListEveryTypeWithItsElementsInFileOrder) {
    CheckTypeTable(QStringLiteral("### Triggers"), TTypKlawiszaCount, NazwyTypKlawisza,
                   [](int t) { return TriggerFields(t); });
    CheckTypeTable(QStringLiteral("### Conditions"), TTypWarunkuCount, NazwyTypWarunku,
                   [](int t) { return ConditionFields(t); });
    CheckTypeTable(QStringLiteral("### Actions"), TTypRozkazuCount, NazwyTypRozkazu,
                   [](int t) { return ActionFields(t); });
}

// Every element of every table has one row with its kind, range, the value read when it is
// missing, and whether it may be missing; and every row names an element that exists.
TEST(DataFileDocument, TheElementTableDescribesEveryElementAsTheReaderTakesIt) {
    QMap<QString, QStringList> rows;
    for (const QStringList& row : TableRows(Section(Document(), QStringLiteral("### Every element")))) {
        ASSERT_EQ(row.size(), 4) << row.join(u'|').toStdString();
        EXPECT_FALSE(rows.contains(row[0])) << "listed twice: " << row[0].toStdString();
        rows.insert(row[0], row);
    }
    QStringList described;
    auto check = [&](const TFieldInfo& f) {
        const QString name = QString::fromLatin1(f.name);
        SCOPED_TRACE(name.toStdString());
        described << name;
        ASSERT_TRUE(rows.contains(name));
        const QStringList& row = rows[name];
        EXPECT_EQ(row[1], KindText(f.kind));
        const QString& values = row[2];
        if (f.kind == TFieldKind::Bool) {
            EXPECT_TRUE(values.startsWith(QStringLiteral("T or F"))) << values.toStdString();
        } else if (f.IsNumber() && f.kind != TFieldKind::Char) {
            EXPECT_TRUE(values.startsWith(QStringLiteral("%1 to %2").arg(f.lo).arg(f.hi))) << values.toStdString();
        }
        EXPECT_EQ(values.contains(QStringLiteral("may be missing")), f.optional) << values.toStdString();
        const QString& missing = row[3];
        if (f.kind == TFieldKind::String) {
            EXPECT_EQ(missing, QStringLiteral("empty"));
        } else if (f.kind == TFieldKind::Placement) {
            EXPECT_EQ(missing, QStringLiteral("all zero"));
        } else {
            EXPECT_TRUE(missing.startsWith(QString::fromLatin1(f.fallbackText))) << missing.toStdString();
        }
    };
    auto all = [&](auto fields) {
        for (const auto& f : fields)
            check(f);
    };
    all(CommandFields());
    all(OkienkoFields());
    all(PwdFields());
    all(PlacementFields());
    all(TriggerCommonFields());
    for (int t = 0; t < TTypKlawiszaCount; ++t)
        all(TriggerFields(t));
    for (int t = 0; t < TTypWarunkuCount; ++t)
        all(ConditionFields(t));
    for (int t = 0; t < TTypRozkazuCount; ++t)
        all(ActionFields(t));
    for (const QString& name : rows.keys())
        EXPECT_TRUE(described.contains(name)) << "no such element: " << name.toStdString();
}
