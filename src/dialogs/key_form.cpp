#include "dialogs/key_form.h"

#include "dialogs/keyed_dialog.h"
#include "formstate/qx_storage_xml.h"
#include "widgets/qx_label.h"

#include "model/catalogs.h"

#include <QAbstractListModel>
#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

constexpr int kLineHeight = 16;

// 16 pixels a line, or the height of a larger font's text.
int LineHeight(const QFont& font) {
    return std::max(kLineHeight, QFontMetrics(font).height());
}
constexpr int kTextIndent = 2;

const QString kBrakZorva = QStringLiteral("Zorv nie działa — klawisze nie będą zgłaszane");

qint64 SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The line of one report: the long key text, in macro mode followed by the press state.
QString KeyLineText(const TKeyCopyData& kcd, bool klawisz) {
    QString text = zk::model::TekstKlawisza(kcd.Key, false);
    if (!klawisz)
        text += kcd.down ? QStringLiteral(" [down]") : QStringLiteral(" [up]");
    return text;
}

} // namespace

// The lines of lbKeys: one per element of Fkcd, their text made from it whenever asked, so the
// list holds no copy of its own.
class TKeyForm::KeyLines final : public QAbstractListModel {
public:
    KeyLines(const TKeyForm* form, QObject* parent) : QAbstractListModel(parent), FForm(form) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(FForm->Fkcd.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        return KeyLineText(FForm->Fkcd[index.row()], FForm->FKlawisz);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // Changes of Fkcd, announced to the view.
    void Append(TKeyCopyDataTab& kcd, const TKeyCopyData& record) {
        const int row = int(kcd.size());
        beginInsertRows({}, row, row);
        kcd.append(record);
        endInsertRows();
    }
    void Clear(TKeyCopyDataTab& kcd) {
        beginResetModel();
        kcd.clear();
        endResetModel();
    }
    // The mode changes every text.
    void Redraw() {
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole});
    }

private:
    const TKeyForm* FForm;
};

// Lines of a fixed height: the background of the line (the selection colours when selected) and
// the text a little off the left edge, centred vertically, clipped to the line.
class TKeyForm::KeyLineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group =
            option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        painter->save();
        painter->setClipRect(option.rect);
        painter->fillRect(option.rect,
                          option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(kTextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), LineHeight(option.font)};
    }
};

// The list view telling the form after every click and key the user gave it, once the view has
// moved its selection: that is when the OK rule applies.
class TKeyForm::KeyList final : public QListView {
public:
    KeyList(std::function<void()> touched, QWidget* parent)
        : QListView(parent), FTouched(std::move(touched)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        QListView::mousePressEvent(event);
        FTouched();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QListView::mouseReleaseEvent(event);
        FTouched();
    }
    void keyPressEvent(QKeyEvent* event) override {
        QListView::keyPressEvent(event);
        FTouched();
    }

private:
    std::function<void()> FTouched;
};

TKeyForm::TKeyForm(QWidget* parent) : QDialog(parent, kFixedDialogFlags) {
    setObjectName(QStringLiteral("TKeyForm"));
    zk::formstate::AttachDialogStorage(this, QStringLiteral("KeyForm"))
        ->Wlasciwosci()
        .append(QStringLiteral("cbZapiszOdstepy.checked"));
    setWindowTitle(QStringLiteral("Key"));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);

    // Navy bold on the gray-to-button-face gradient.
    QXLNtbTit = new zk::widgets::TQXLabel(QStringLiteral("Kody wciskanych klawiszy:"), panel);
    QXLNtbTit->setObjectName(QStringLiteral("QXLNtbTit"));
    QXLNtbTit->setFixedHeight(std::max(19, QFontMetrics(QXLNtbTit->font()).height() + 2));

    auto* list = new KeyList([this] { UpdateOK(); }, panel);
    lbKeys = list;
    lbKeys->setObjectName(QStringLiteral("lbKeys"));
    lbKeys->setAccessibleName(QStringLiteral("Kody wciskanych klawiszy"));
    lbKeys->setFrameShape(QFrame::NoFrame);
    lbKeys->setSelectionMode(QAbstractItemView::SingleSelection);
    lbKeys->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbKeys->setUniformItemSizes(true);
    lbKeys->setFixedSize(300, 10 * LineHeight(lbKeys->font()));
    FLines = new KeyLines(this, this);
    lbKeys->setModel(FLines);
    lbKeys->setItemDelegate(new KeyLineDelegate(lbKeys));

    lInfo = new QLabel(panel);
    lInfo->setObjectName(QStringLiteral("lInfo"));
    lInfo->setWordWrap(true);
    bbWyczysc = new QPushButton(QStringLiteral("Wyczyść"), panel);
    bbWyczysc->setObjectName(QStringLiteral("bbWyczysc"));

    QHBoxLayout* buttons = OkCancelRow(this, bbOK, bbAnuluj);
    // A focused auto-default button would take Enter; Enter is a key to capture here.
    bbWyczysc->setAutoDefault(false);
    bbWyczysc->setDefault(false);

    // In the empty list while no Zorv runs to report keys.
    lBrakZorva = new QLabel(kBrakZorva, lbKeys->viewport());
    lBrakZorva->setObjectName(QStringLiteral("lBrakZorva"));
    lBrakZorva->setAlignment(Qt::AlignCenter);
    lBrakZorva->setWordWrap(true);
    lBrakZorva->setForegroundRole(QPalette::PlaceholderText);
    auto* noteLayout = new QVBoxLayout(lbKeys->viewport());
    noteLayout->addWidget(lBrakZorva);
    lBrakZorva->hide();

    // The chosen combination of a trigger key: shown while the selected line has one; the note
    // whenever the chosen key would clash. Their room is kept, so the window does not jump.
    auto* combination = new QWidget(panel);
    combination->setObjectName(QStringLiteral("pnKombinacja"));
    lKombinacja = new QLabel(combination);
    lKombinacja->setObjectName(QStringLiteral("lKombinacja"));
    QFont bold = lKombinacja->font();
    bold.setBold(true);
    lKombinacja->setFont(bold);
    cbWarunki = new QCheckBox(QStringLiteral("Dodaj warunki dla wciśniętych modyfikatorów"), combination);
    cbWarunki->setObjectName(QStringLiteral("cbWarunki"));
    cbWarunki->setChecked(true);
    lKonflikt = new QLabel(combination);
    lKonflikt->setObjectName(QStringLiteral("lKonflikt"));
    lKonflikt->setWordWrap(true);
    QPalette warn = lKonflikt->palette();
    warn.setColor(QPalette::WindowText, QColor(128, 0, 0));
    lKonflikt->setPalette(warn);
    auto* combinationLayout = new QVBoxLayout(combination);
    combinationLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : {static_cast<QWidget*>(lKombinacja), static_cast<QWidget*>(cbWarunki),
                       static_cast<QWidget*>(lKonflikt)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
        w->hide();
        combinationLayout->addWidget(w);
    }
    combination->hide();

    // Macro mode: whether the pauses become Delay actions; off until the user chooses it, then as
    // last time (the storage keeps it).
    cbZapiszOdstepy = new QCheckBox(QStringLiteral("Zapisz odstępy czasu"), this);
    cbZapiszOdstepy->setObjectName(QStringLiteral("cbZapiszOdstepy"));
    cbZapiszOdstepy->hide();
    buttons->insertWidget(0, cbZapiszOdstepy);

    auto* strip = new QHBoxLayout;
    strip->addWidget(lInfo, 1);
    strip->addWidget(bbWyczysc, 0, Qt::AlignTop);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(QXLNtbTit);
    panelLayout->addWidget(lbKeys);
    panelLayout->addLayout(strip);
    panelLayout->addWidget(combination);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Tab goes as the window reads, top to bottom and left to right.
    QWidget* const order[] = {lbKeys, bbWyczysc, cbWarunki, cbZapiszOdstepy, bbOK, bbAnuluj};
    for (std::size_t n = 1; n < std::size(order); ++n)
        QWidget::setTabOrder(order[n - 1], order[n]);

    connect(lbKeys, &QAbstractItemView::doubleClicked, this, &TKeyForm::lbKeysDblClick);
    connect(lbKeys->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TKeyForm::UpdateCombination);
    connect(cbWarunki, &QCheckBox::toggled, this, &TKeyForm::UpdateCombination);
    connect(bbWyczysc, &QPushButton::clicked, this, &TKeyForm::bbWyczyscClick);
    connect(bbOK, &QPushButton::clicked, this, &TKeyForm::accept);
    connect(bbAnuluj, &QPushButton::clicked, this, &TKeyForm::reject);

    // FormCreate
    UstawTyp(FKlawisz);
    RefillKeyList();
}

TKeyForm::~TKeyForm() = default;

void TKeyForm::UstawTyp(bool klawisz) {
    FKlawisz = klawisz;
    lInfo->setText(klawisz ? QStringLiteral("Wybierz klawisz na liście i kliknij OK.")
                           : QStringLiteral("Po zarestrowaniu makra wciśnij OK."));
    cbZapiszOdstepy->setVisible(!klawisz);
    FLines->Redraw();
    UpdateCombination();
}

void TKeyForm::UstawZegar(Clock clock) {
    FClock = std::move(clock);
}

zk::model::TRecordedMacro TKeyForm::Makro() const {
    return {Fkcd, FTimes, cbZapiszOdstepy->isChecked()};
}

void TKeyForm::UstawZorv(bool running) {
    FZorv = running;
    UpdateZorvNote();
}

void TKeyForm::UstawKombinacje(zk::model::ConflictNote note) {
    FKombinacje = true;
    FNote = std::move(note);
    if (QWidget* combination = lKombinacja->parentWidget())
        combination->show();
    UpdateCombination();
}

void TKeyForm::DodajKlawisz(const TKeyCopyData& kcd) {
    // The modifiers are followed through every report, releases included.
    const QVector<TTypKeyDown> held = FHeld.Held(kcd.Key);
    FHeld.Report(kcd);
    // Only presses are offered as keys.
    if (FKlawisz && !kcd.down)
        return;
    FModifiers.append(held);
    FTimes.append(FClock ? FClock() : SteadyMilliseconds());
    FLines->Append(Fkcd, kcd);
    UpdateZorvNote();
    if (FKlawisz) {
        // Later keys leave the selection alone: the first key pressed is the preselected answer.
        if (!Fkcd.isEmpty() && SelectedLine() < 0) {
            SelectLine(0);
            UpdateOK();
        }
    } else {
        // The list follows the recording; OK stays as it is.
        SelectLine(int(Fkcd.size()) - 1);
    }
}

bool TKeyForm::PodajKombinacje(zk::model::TTriggerKey& key) const {
    if (!Podaj(key.key))
        return false;
    key.modifiers = cbWarunki->isChecked() ? SelectedModifiers() : QVector<TTypKeyDown>{};
    return true;
}

QVector<TTypKeyDown> TKeyForm::SelectedModifiers() const {
    const int row = SelectedLine();
    if (!FKombinacje || !FKlawisz || row < 0 || row >= FModifiers.size())
        return {};
    return FModifiers[row];
}

void TKeyForm::UpdateCombination() {
    const int row = SelectedLine();
    const QVector<TTypKeyDown> held = SelectedModifiers();
    lKombinacja->setVisible(!held.isEmpty());
    cbWarunki->setVisible(!held.isEmpty());
    lKombinacja->setText(held.isEmpty() ? QString() : zk::model::CombinationText(held, Fkcd[row].Key));
    QString note;
    if (FKombinacje && FKlawisz && FNote && row >= 0 && row < Fkcd.size())
        note = FNote({Fkcd[row].Key, cbWarunki->isChecked() ? held : QVector<TTypKeyDown>{}});
    lKonflikt->setText(note);
    lKonflikt->setVisible(!note.isEmpty());
}

void TKeyForm::UpdateZorvNote() {
    lBrakZorva->setVisible(!FZorv && Fkcd.isEmpty());
}

bool TKeyForm::Podaj(TKey& key) const {
    const int row = SelectedLine();
    if (row < 0)
        return false;
    key.vkCode = Fkcd[row].Key.vkCode;
    key.ScanCode = Fkcd[row].Key.ScanCode;
    return true;
}

void TKeyForm::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TKeyForm::RefillKeyList() {
    // The lines are made from Fkcd; a reset drops the selection with the old lines.
    FLines->Clear(Fkcd);
    FModifiers.clear();
    FTimes.clear();
    SelectLine(int(Fkcd.size()) - 1);
    UpdateZorvNote();
    UpdateCombination();
}

void TKeyForm::SelectLine(int row) {
    if (row < 0 || row >= FLines->rowCount()) {
        lbKeys->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = FLines->index(row);
    lbKeys->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    lbKeys->scrollTo(index);
}

int TKeyForm::SelectedLine() const {
    const QModelIndexList rows = lbKeys->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TKeyForm::UpdateOK() {
    bbOK->setEnabled(SelectedLine() >= 0);
}

void TKeyForm::lbKeysDblClick(const QModelIndex& index) {
    // The press before it has selected this line: it is the answer.
    if (index.isValid())
        accept();
}

void TKeyForm::bbWyczyscClick() {
    // OK keeps its state: confirming an empty single-key list simply yields no key.
    RefillKeyList();
}

namespace zk::dialogs {

namespace {

// Tells the tracker of the dialog now and of its end when it goes out of scope, whichever way.
class TrackedKeyForm {
public:
    // `setup` finishes the dialog before anyone is told of it.
    TrackedKeyForm(QWidget* owner, bool klawisz, const KeyFormTracker& track,
                   const std::function<void(TKeyForm&)>& setup)
        : FForm(owner), FTrack(track) {
        FForm.UstawTyp(klawisz);
        setup(FForm);
        if (FTrack)
            FTrack(&FForm);
    }
    ~TrackedKeyForm() {
        if (FTrack)
            FTrack(nullptr);
    }
    TrackedKeyForm(const TrackedKeyForm&) = delete;
    TrackedKeyForm& operator=(const TrackedKeyForm&) = delete;

    TKeyForm& Form() { return FForm; }

private:
    TKeyForm FForm;
    const KeyFormTracker& FTrack;
};

void Apply(TKeyForm& form, const KeyFormOptions& options) {
    form.UstawZorv(options.zorvRunning);
    if (options.clock)
        form.UstawZegar(options.clock);
}

} // namespace

std::optional<TKey> CaptureKey(QWidget* owner, const KeyFormTracker& track, const KeyFormOptions& options) {
    TrackedKeyForm tracked(owner, true, track, [&](TKeyForm& form) { Apply(form, options); });
    if (tracked.Form().exec() != QDialog::Accepted)
        return std::nullopt;
    TKey key;
    if (!tracked.Form().Podaj(key))
        return std::nullopt;
    return key;
}

std::optional<zk::model::TTriggerKey> CaptureTriggerKey(QWidget* owner, const KeyFormTracker& track,
                                                        const zk::model::ConflictNote& note,
                                                        const KeyFormOptions& options) {
    TrackedKeyForm tracked(owner, true, track, [&](TKeyForm& form) {
        Apply(form, options);
        form.UstawKombinacje(note);
    });
    if (tracked.Form().exec() != QDialog::Accepted)
        return std::nullopt;
    zk::model::TTriggerKey key;
    if (!tracked.Form().PodajKombinacje(key))
        return std::nullopt;
    return key;
}

std::optional<zk::model::TRecordedMacro> RecordMacro(QWidget* owner, const KeyFormTracker& track,
                                                     const KeyFormOptions& options) {
    TrackedKeyForm tracked(owner, false, track, [&](TKeyForm& form) { Apply(form, options); });
    if (tracked.Form().exec() != QDialog::Accepted)
        return std::nullopt;
    return tracked.Form().Makro();
}

} // namespace zk::dialogs
