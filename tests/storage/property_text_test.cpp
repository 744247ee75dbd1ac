// "component.property" references resolved on an owner and their values as text.
#include "storage/property_text.h"
#include "xml/xml_object.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace zk::storage;

namespace proptest {

// Exposes one property of each kind the text conversion handles (flags, enumeration, numbers,
// boolean, char, byte array, variant and object pointer) through Qt's meta-object system, so they
// can be found by name at run time.
class Styled : public QObject {
    Q_OBJECT
public:
    // Flag values are powers of two so they combine; Q_FLAG registers the set type whose
    // identifiers appear in the bracketed set texts.
    enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
    Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
    Q_FLAG(TFontStyles)
    enum TAlign { alNone, alTop, alClient };
    Q_ENUM(TAlign)
    Q_PROPERTY(QString InitialDir MEMBER InitialDir)
    Q_PROPERTY(TFontStyles Style READ GetStyle WRITE SetStyle)
    Q_PROPERTY(TAlign Align MEMBER Align)
    Q_PROPERTY(int Count MEMBER Count)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(float Small MEMBER Small)
    Q_PROPERTY(bool Visible MEMBER Visible)
    Q_PROPERTY(char Letter MEMBER Letter)
    Q_PROPERTY(QByteArray Ansi MEMBER Ansi)
    Q_PROPERTY(QVariant Any MEMBER Any)
    Q_PROPERTY(QObject* Child MEMBER Child)
public:
    using QObject::QObject;
    // Style goes through these accessors instead of MEMBER, so conversion must also work through
    // READ and WRITE.
    TFontStyles GetStyle() const { return Style; }
    void SetStyle(TFontStyles v) { Style = v; }
    QString InitialDir;
    TFontStyles Style;
    TAlign Align = alNone;
    // The initial 7 is what EnumerationsIntegersAndBooleans reads first.
    int Count = 7;
    double Ratio = 0;
    float Small = 0;
    bool Visible = false;
    char Letter = 0;
    QByteArray Ansi;
    QVariant Any;
    QObject* Child = nullptr;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(Styled::TFontStyles)

} // namespace proptest

namespace {

using proptest::Styled;

struct Form : QObject {
    // Qt parenting deletes od and inner together with the form.
    Form() {
        od = new Styled(this);
        od->setObjectName(QStringLiteral("od"));
        auto* inner = new Styled(od); // owned by another component: not found from the form
        inner->setObjectName(QStringLiteral("inner"));
    }
    Styled* od;
};

QString Text(QObject& owner, const char* ref) {
    const auto p = ResolvePropertyRef(&owner, QString::fromLatin1(ref));
    if (!p)
        return QStringLiteral("<none>");
    return ValueToText(*p).value_or(QStringLiteral("<no text>"));
}

void Set(QObject& owner, const char* ref, const QString& text) {
    const auto p = ResolvePropertyRef(&owner, QString::fromLatin1(ref));
    ASSERT_TRUE(p) << ref;
    TextToValue(*p, text);
}

TEST(PropertyText, ReferencesResolveIgnoringCaseAndStoreUnderDeclaredNames) {
    Form form;
    form.od->InitialDir = QStringLiteral("/home/ala/programy");
    // Component and property names match without regard to case, while StoredName reports the
    // declared spelling.
    for (const char* ref : {"od.InitialDir", "OD.initialdir"}) {
        const auto p = ResolvePropertyRef(&form, QString::fromLatin1(ref));
        ASSERT_TRUE(p) << ref;
        EXPECT_EQ(p->component, form.od);
        EXPECT_EQ(p->StoredName(), "od.InitialDir");
        EXPECT_EQ(ValueToText(*p), "/home/ala/programy");
    }
    Set(form, "od.InitialDir", QStringLiteral("/tmp/x"));
    EXPECT_EQ(form.od->InitialDir, "/tmp/x");

    // Refused are a missing dot, an empty side, unknown names, a grandchild component and a
    // property name containing a dot.
    for (const char* bad : {"odInitialDir", "od.", ".InitialDir", "", "brak.InitialDir", "od.Brak",
                            "inner.InitialDir", "od.InitialDir.x"})
        EXPECT_FALSE(ResolvePropertyRef(&form, QString::fromLatin1(bad))) << bad;
    // Everything after the first dot is one name.
    EXPECT_EQ(SplitPropertyRef(QStringLiteral("a.b.c")), (std::pair{QStringLiteral("a"), QStringLiteral("b.c")}));
}

TEST(PropertyText, SetsAreWrittenInOrderAndReadFromLooseWords) {
    Form form;
    form.od->Style = Styled::fsItalic | Styled::fsBold;
    // Members are written in declaration order, whatever order they were set in.
    EXPECT_EQ(Text(form, "od.Style"), "[fsBold,fsItalic]");
    form.od->Style = {};
    EXPECT_EQ(Text(form, "od.Style"), "[]");
    // Words may be separated by spaces or commas and match without regard to case; unknown words
    // are skipped, and the result replaces the old set, so fsUnderline is dropped.
    for (const char* text : {"[fsItalic fsBold]", "[FSBOLD, fsItalic,fsNieMa]"}) {
        form.od->Style = Styled::fsUnderline;
        Set(form, "od.Style", QString::fromLatin1(text));
        EXPECT_EQ(form.od->Style, Styled::fsBold | Styled::fsItalic) << text;
    }
    Set(form, "od.Style", QStringLiteral("[]"));
    EXPECT_EQ(form.od->Style, Styled::TFontStyles());
}

TEST(PropertyText, EnumerationsIntegersAndBooleans) {
    Form form;
    EXPECT_EQ(Text(form, "od.Align"), "alNone");
    Set(form, "od.Align", QStringLiteral("ALCLIENT"));
    EXPECT_EQ(form.od->Align, Styled::alClient);
    Set(form, "od.Align", QStringLiteral("alNieMa")); // no such identifier: unchanged
    EXPECT_EQ(form.od->Align, Styled::alClient);
    EXPECT_EQ(Text(form, "od.Count"), "7");
    Set(form, "od.Count", QStringLiteral("dwa")); // not a number: 0, the old value is not kept
    EXPECT_EQ(form.od->Count, 0);
    Set(form, "od.Count", QStringLiteral("-12"));
    EXPECT_EQ(form.od->Count, -12);
    Set(form, "od.Visible", QStringLiteral("true"));
    EXPECT_TRUE(form.od->Visible);
    // Booleans are written capitalised.
    EXPECT_EQ(Text(form, "od.Visible"), "True");
}

TEST(PropertyText, FloatsUseAPointWhateverTheLocale) {
    const QLocale before;
    // A Polish default locale uses a decimal comma, so a point in the output shows the conversion
    // ignores the locale.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    Form form;
    form.od->Ratio = 1.5;
    form.od->Small = 0.1f;
    EXPECT_EQ(Text(form, "od.Ratio"), "1.5");
    EXPECT_EQ(Text(form, "od.Small"), "0.1");
    form.od->Ratio = 0;
    Set(form, "od.Ratio", QStringLiteral("1.5"));
    EXPECT_EQ(form.od->Ratio, 1.5);
    const auto p = ResolvePropertyRef(&form, QStringLiteral("od.Ratio"));
    // Text that is not a number throws EConvertError, unlike integers, which become 0.
    EXPECT_THROW(TextToValue(*p, QStringLiteral("półtora")), zk::xml::EConvertError);
    QLocale::setDefault(before);
}

TEST(PropertyText, AnsiCharactersStringsVariantsAndKindsWithoutText) {
    Form form;
    // Only the first character is stored, as one single-byte character.
    Set(form, "od.Letter", QStringLiteral("ąb"));
    EXPECT_EQ(uchar(form.od->Letter), 0xB9); // "ą" in Windows-1250
    EXPECT_EQ(Text(form, "od.Letter"), "ą");
    Set(form, "od.Ansi", QStringLiteral("zażółć"));
    EXPECT_EQ(form.od->Ansi, QByteArray("za\xbf\xf3\xb3\xe6"));
    EXPECT_EQ(Text(form, "od.Ansi"), "zażółć");
    EXPECT_EQ(Text(form, "od.Any"), "<no text>"); // an empty variant is nothing
    Set(form, "od.Any", QStringLiteral("42"));
    // Text written to a variant property is stored as a string, not parsed into a number.
    EXPECT_EQ(form.od->Any, QVariant(QStringLiteral("42")));
    EXPECT_EQ(Text(form, "od.Child"), "<no text>");
    form.od->InitialDir.clear();
    EXPECT_EQ(Text(form, "od.InitialDir"), ""); // an empty string is a value
}

} // namespace

#include "property_text_test.moc"
