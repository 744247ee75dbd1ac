/*
 * Builds the text the command tree's search compares and filters commands against it. Each item
 * contributes its type name, its summary and the string fields listed for its type, joined by line
 * breaks and folded in one pass. A command's text joins its trigger's, then each condition's and
 * each action's. MatchingCommands folds the query the same way, so comparison is a plain substring
 * test on folded text.
 */
#include "model/search_text.h"

#include "model/field_table.h"
#include "model/summaries.h"

namespace zk::model {

namespace {

QChar FoldChar(QChar c) {
    const char16_t u = c.unicode();
    // ASCII fast path: only 'A'..'Z' change, shifted by 32 to lower case.
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') ? QChar(char16_t(u + 32)) : c;
    switch (u) {
    // These letters have no canonical decomposition, so they are mapped by hand.
    case u'ł':
    case u'Ł':
        return QLatin1Char('l'); // no decomposition of its own
    case u'đ':
    case u'Đ':
        return QLatin1Char('d');
    default:
        break;
    }
    const QChar lower = c.toLower();
    // The first unit of a canonical decomposition is the base letter, folded again in case it
    // decomposes further: 'Ż' lowers to 'ż', decomposes to 'z' plus a combining dot, and 'z' is
    // kept.
    if (lower.decompositionTag() == QChar::Canonical) {
        const QString parts = lower.decomposition();
        if (!parts.isEmpty())
            return FoldChar(parts.front());
    }
    return lower;
}

// Only string fields with a text getter contribute; numeric and enumerated fields reach the search
// only through the summary.
template <class R> void AppendTexts(QString& out, const R& r, std::span<const TField<R>> fields) {
    for (const TField<R>& f : fields)
        if (f.kind == TFieldKind::String && f.getText) {
            out += QLatin1Char('\n');
            out += f.getText(r);
        }
}

template <class R> QString Folded(const QString& name, const QString& summary, const R& r,
                                  std::span<const TField<R>> fields) {
    QString out = name + QLatin1Char('\n') + summary;
    AppendTexts(out, r, fields);
    return FoldForSearch(out);
}

} // namespace

QString FoldForSearch(const QString& text) {
    // Folding maps each UTF-16 unit to exactly one unit, so the output has the input's length.
    QString out(text.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        d[i] = FoldChar(text[i]);
    return out;
}

QString SearchText(const TKlawisz& kl) {
    return Folded(TriggerTypeName(kl), TriggerSummary(kl), kl, TriggerFields(kl.typ));
}

QString SearchText(const TWarunek& w) {
    return Folded(ConditionTypeName(w), ConditionSummary(w), w, ConditionFields(w.typ));
}

QString SearchText(const TRozkaz& r) {
    return Folded(ActionTypeName(r), ActionSummary(r), r, ActionFields(r.typ));
}

QString SearchText(const TPolecenie& pol) {
    QString out = SearchText(pol.kl);
    for (const TWarunek& w : pol.war)
        out += QLatin1Char('\n') + SearchText(w);
    for (const TRozkaz& r : pol.rozk)
        out += QLatin1Char('\n') + SearchText(r);
    return out;
}

QVector<int> MatchingCommands(const TPolecenia& commands, const QString& text) {
    const QString needle = FoldForSearch(text.trimmed());
    QVector<int> out;
    for (int i = 0; i < commands.size(); ++i)
        if (needle.isEmpty() || SearchText(commands[i]).contains(needle))
            out.append(i);
    return out;
}

} // namespace zk::model
