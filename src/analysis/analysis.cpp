#include "analysis/analysis.h"

#include "model/catalogs.h"

namespace zk::analysis {

using namespace zk::model;

QString SeverityName(Severity s) {
    switch (s) {
    case Severity::Blad:
        return QStringLiteral("błąd");
    case Severity::Ostrzezenie:
        return QStringLiteral("ostrzeżenie");
    case Severity::Informacja:
        break;
    }
    return QStringLiteral("informacja");
}

QString ItemName(const TWszystkieDane& data, const ItemRef& item) {
    if (item.part == ItemRef::Config || item.command < 0)
        return QStringLiteral("Konfiguracja");
    const QString cmd = QStringLiteral("Polecenie %1").arg(item.command + 1);
    if (item.command >= data.Pol.size() || item.part == ItemRef::Command)
        return cmd;
    const TPolecenie& pol = data.Pol[item.command];
    if (item.part == ItemRef::Condition) {
        const int typ = item.index < pol.war.size() ? pol.war[item.index].typ : -1;
        return cmd + QStringLiteral(", warunek %1 (%2)").arg(item.index + 1).arg(NazwyTypWarunku[typ]);
    }
    const int typ = item.index < pol.rozk.size() ? pol.rozk[item.index].typ : -1;
    return cmd + QStringLiteral(", rozkaz %1 (%2)").arg(item.index + 1).arg(NazwyTypRozkazu[typ]);
}

} // namespace zk::analysis
