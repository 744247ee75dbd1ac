/*
 * Builds the display texts of the command tree: each item's type name, a one-line summary of the
 * fields its type uses, the text of a window placement, and whole-data texts for previews. Every
 * summary picks its fields by switching on `typ`; a type outside its enumeration matches no case
 * and yields an empty summary. TreeText and KonfText pass user texts through OneLine so each item
 * stays on one output line. DataText joins the tree and the configuration, and KonfText reports
 * only whether the password is set and whether it differs.
 */
#include "model/summaries.h"

#include "model/catalogs.h"

namespace zk::model {

namespace {

QString Num(qint64 v) {
    return QString::number(v);
}

// "<text>, {gdyKompZabl: ...}"
QString WithZ(const QString& text, const TKlawisz& kl) {
    // The bool indexes the two-entry name table, 0 for false and 1 for true.
    return text + QStringLiteral(", ") + NazwyGdyKompZabl[kl.DzialajGdyKompBl];
}

} // namespace

QString TriggerTypeName(const TKlawisz& kl) {
    return NazwyTypKlawisza[kl.typ];
}
QString ConditionTypeName(const TWarunek& w) {
    return NazwyTypWarunku[w.typ];
}
QString ActionTypeName(const TRozkaz& r) {
    return NazwyTypRozkazu[r.typ];
}

QString TekstUstOkienka(const TUstOkienka& ust) {
    return Num(ust.CzasWysw) + QStringLiteral("s; x:") + NazwyUstOkienkaH[ust.pozH] + QStringLiteral(", y:") +
           NazwyUstOkienkaV[ust.pozV] + QStringLiteral(" (") + Num(ust.margines.X) + QLatin1Char(',') +
           Num(ust.margines.Y) + QLatin1Char(')');
}

QString TriggerSummary(const TKlawisz& kl) {
    switch (kl.typ) {
    case tkKey:
        // Only the key trigger's name is built with false; the key-down condition builds it with
        // true.
        return WithZ(TekstKlawisza(kl.k_Key, false), kl);
    case tkZorvMsg:
        return WithZ(Num(kl.dm_Msg), kl);
    case tkProc:
        return WithZ(kl.p_Nazwa, kl);
    case tkKoment:
        // Comments and events carry no locked-computer flag in their summary.
        return kl.kom_Tekst;
    case tkMouse:
        return WithZ(NazwyKeyMouse[kl.m_Mouse], kl);
    case tkEvent:
        return NazwyTypEventu[kl.e_TypEventu];
    case tkUserIdle:
        return WithZ(Num(kl.i_CzasS) + QLatin1Char('s'), kl);
    case tkInterval:
        return WithZ(Num(kl.int_CzasS) + QLatin1Char('s'), kl);
    }
    return QString();
}

QString ConditionSummary(const TWarunek& w) {
    switch (w.typ) {
    case twSysKeyDown:
        return NazwyTypKeyDown[w.skd_KeyDown] + QLatin1Char(' ') + NazwyStanuKlawisza[w.skd_StanOn];
    case twIfProgram:
        return w.ip_Path;
    case twIfVar:
        return QLatin1Char('\'') + w.iv_Nazwa + QStringLiteral("' ") + NazwyTypPorownania[w.iv_Por] +
               QLatin1Char(' ') + Num(w.iv_Wart);
    case twIfCompBlocked:
        return NazwyStanuBlokady[w.icb_Blocked];
    case twIfKeyDown:
        return TekstKlawisza(w.ikd_Key, true) + QStringLiteral(", ") + NazwyStanuKlawisza[w.ikd_StanOn];
    case twIPMask:
        return QStringLiteral("(IP & ") + w.ipm_Maska +
               (w.ipm_Neg ? QStringLiteral(") <> ") : QStringLiteral(") = ")) + w.ipm_Wart;
    case twScreenSaverRunning:
        return w.ssr_Running ? QStringLiteral("running") : QStringLiteral("not running");
    }
    return QString();
}

QString ActionSummary(const TRozkaz& r) {
    switch (r.typ) {
    case trMapKey:
        // Only the low 8 bits of the code name the key, so 0x1A5 is shown as the key for 0xA5.
        return TekstKodu(uint8_t(r.k_vkCode & 0xFF)) + QStringLiteral(", ") + NazwyOperMapKey[r.k_OperMapKey];
    case trMapSysKey:
        return NazwyTypKeySpec[r.sk_TypKeySpec] + QStringLiteral(", ") + NazwyOperMapKey[r.sk_OperMapKey];
    case trRun:
        return r.r_Path;
    case trWinamp2: {
        QString s = NazwyRozk_Winamp2[r.w2_Rozk];
        // The path is shown only for play and play-pause, and only when set.
        if ((r.w2_Rozk == w2Play || r.w2_Rozk == w2PlayPause) && !r.w2_Path.isEmpty())
            s += QStringLiteral(", ") + r.w2_Path;
        return s;
    }
    case trProc:
        return r.p_Nazwa;
    case trCD:
        // A new action's drive is the character 0, which gives a one-character string; OneLine
        // turns it into a blank in tree output.
        return QString(r.cd_Dysk) + QStringLiteral(":, ") + NazwyCDCommand[r.cd_Cmd];
    case trMouse: {
        QString s = NazwyMouseRozk[r.m_Mouse];
        // A mouse action outside its enumeration gets its name with no suffix.
        switch (r.m_Mouse) {
        case mrLBtn:
        case mrMBtn:
        case mrRBtn:
            s += QStringLiteral(", ") + NazwyOperMapKey[r.m_OperMapKey];
            break;
        case mrMove:
        case mrMoveAbs:
            s += QStringLiteral(" -> ") + Num(r.m_pt.X) + QStringLiteral(", ") + Num(r.m_pt.Y);
            break;
        case mrWheel:
            s += QStringLiteral(" -> ") + Num(r.m_wheel);
            break;
        }
        return s;
    }
    case trShowWindow:
        return r.sw_Path + QStringLiteral(", (") + TekstUstOkienka(r.sw_Ust) + QLatin1Char(')');
    case trHideWindow:
    // These actions have no settings, so their summary is empty and the tree line ends in "[]".
    case trCompBlock:
    case trUnblockKey:
        return QString();
    case trSetVar:
        return QLatin1Char('\'') + r.sv_Nazwa + QStringLiteral("' = ") + Num(r.sv_Wart);
    case trSetClprText:
        return r.sct_Tekst;
    case trWriteOnScreen:
        return r.wos_Tekst + QStringLiteral(", (") + TekstUstOkienka(r.wos_Ust) + QLatin1Char(')');
    case trCzekaj:
        return Num(r.cz_CzasMS) + QStringLiteral("ms");
    case trWindowToMonitor:
        return NazwyWindowToMonitor[r.wtm_Mode];
    case trScreenBrightness:
        if (r.sbr_ValueAbs)
            return QLatin1Char('=') + Num(r.sbr_Value) + QLatin1Char('%');
        // A negative value already carries its '-', others get '+': 0 gives "+0%", -20 gives
        // "-20%", and an absolute 50 gives "=50%".
        return (r.sbr_Value < 0 ? QString() : QStringLiteral("+")) + Num(r.sbr_Value) + QLatin1Char('%');
    case trSpotify:
        return NazwySpotifySter[r.spf_Ster];
    }
    return QString();
}

QString OneLine(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20 && c != u'\t')
            c = u' ';
    return out;
}

namespace {
QString TreeLine(const QString& indent, const QString& typeName, const QString& summary) {
    // Both the name and the summary are flattened, so a multi-line comment trigger still takes one
    // line.
    return indent + OneLine(typeName) + QStringLiteral(" [") + OneLine(summary) + QStringLiteral("]\n");
}
} // namespace

QString TreeText(const TWszystkieDane& data) {
    QString out;
    // Each command's line is followed by all its conditions, then all its actions, keeping the
    // stored order.
    for (const TPolecenie& pol : data.Pol) {
        out += TreeLine(QString(), TriggerTypeName(pol.kl), TriggerSummary(pol.kl));
        for (const TWarunek& w : pol.war)
            out += TreeLine(QStringLiteral("  "), ConditionTypeName(w), ConditionSummary(w));
        for (const TRozkaz& r : pol.rozk)
            out += TreeLine(QStringLiteral("  "), ActionTypeName(r), ActionSummary(r));
    }
    return out;
}

QString KonfText(const TKonfiguracja& konf, const std::optional<QString>& otherPwd,
                 const QString& otherName) {
    QString pwd = konf.pwd_Pwd.isEmpty() ? QStringLiteral("brak") : QStringLiteral("ustawione");
    // The note is added only when a password is set, a comparison password is given and they
    // differ; a set password against an empty other one counts as differing.
    if (!konf.pwd_Pwd.isEmpty() && otherPwd && *otherPwd != konf.pwd_Pwd)
        pwd += QStringLiteral(", inne niż ") + otherName;
    return QStringLiteral("Konfiguracja:\n  Wyświetlaj okno: ") +
           (konf.ok_Pokazuj ? QStringLiteral("tak") : QStringLiteral("nie")) +
           QStringLiteral("\n  Ustawienia okna: ") + OneLine(TekstUstOkienka(konf.ok_Ust)) +
           QStringLiteral("\n  Hasło: ") + pwd + u'\n';
}

QString DataText(const TWszystkieDane& data, const std::optional<QString>& otherPwd,
                 const QString& otherName) {
    // The extra line break leaves an empty line, since TreeText ends each line with a break.
    return TreeText(data) + u'\n' + KonfText(data.konf, otherPwd, otherName);
}

} // namespace zk::model
