/*
 * Builds a page set-up dialog over a QPageLayout: a paper list, an orientation choice and four
 * margin spin boxes, all set from the layout passed in. LimitMargins ties them together: it reads
 * the current paper and orientation, asks the minimum callback for the printer's least margins,
 * and sets each spin box's range. It runs once before the margins are filled in and again whenever
 * the paper or orientation changes. Layout reads the boxes back into a QPageLayout in millimetres.
 */
#include "platform/qt/page_setup_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace qtp {
namespace {

constexpr double kLeastArea = 20.0;  // millimetres of paper each way the margins always leave

}  // namespace

PageSetupDialog::PageSetupDialog(const QPageLayout& shown, const QPageSize& reportPaper, const QList<QPageSize>& sizes,
                                 MinimumMargins minimum, QWidget* parent)
    : QDialog(parent), minimum_(std::move(minimum)) {
    setWindowTitle(tr("Print Setup"));

    paper_ = new QComboBox;
    // The report's paper comes first; each of the printer's sizes follows unless it is invalid or
    // an equivalent size is already listed.
    QList<QPageSize> papers{reportPaper};
    for (const QPageSize& s : sizes)
        if (s.isValid() && std::none_of(papers.begin(), papers.end(), [&](const QPageSize& p) { return p.isEquivalentTo(s); }))
            papers.push_back(s);
    const QPageSize current = shown.pageSize();
    auto at = std::find_if(papers.begin(), papers.end(), [&](const QPageSize& p) { return p.isEquivalentTo(current); });
    // When no listed size matches the shown paper, it is added at the end so the dialog can open
    // on it.
    if (at == papers.end()) at = papers.insert(papers.end(), current);
    // Each item carries its QPageSize as data, which Paper reads back.
    for (const QPageSize& p : papers) paper_->addItem(p.name(), QVariant::fromValue(p));
    paper_->setCurrentIndex(static_cast<int>(at - papers.begin()));

    portrait_ = new QRadioButton(tr("&Portrait"));
    landscape_ = new QRadioButton(tr("&Landscape"));
    // Parented to the dialog, so it is deleted with it; it makes the two buttons exclusive.
    auto* turns = new QButtonGroup(this);
    turns->addButton(portrait_);
    turns->addButton(landscape_);
    (shown.orientation() == QPageLayout::Landscape ? landscape_ : portrait_)->setChecked(true);
    auto* orientation = new QGroupBox(tr("Orientation"));
    auto* turnsRow = new QHBoxLayout(orientation);
    turnsRow->addWidget(portrait_);
    turnsRow->addWidget(landscape_);
    turnsRow->addStretch();

    auto* margins = new QGroupBox(tr("Margins (millimetres)"));
    auto* grid = new QGridLayout(margins);
    // Listed left, right, top, bottom so that row i / 2 puts left and right on the first row and
    // top and bottom on the second, each label in column (i % 2) * 2 with its box just after it.
    const std::pair<Edge, QString> edges[] = {{kLeft, tr("L&eft:")}, {kRight, tr("&Right:")}, {kTop, tr("&Top:")},
                                              {kBottom, tr("&Bottom:")}};
    for (int i = 0; i < 4; ++i) {
        const auto& [edge, text] = edges[i];
        auto* box = new QDoubleSpinBox;
        box->setDecimals(1);
        box->setSingleStep(1.0);
        box->setAccelerated(true);
        // margins_ is indexed by Edge, whose order differs from this list.
        margins_[edge] = box;
        auto* label = new QLabel(text);
        label->setBuddy(box);
        grid->addWidget(label, i / 2, (i % 2) * 2);
        grid->addWidget(box, i / 2, (i % 2) * 2 + 1);
    }
    // Ranges are set before the values because QDoubleSpinBox clamps a value into its range, and a
    // margin set first could be cut by the default range.
    LimitMargins();
    const QMarginsF mm = shown.margins(QPageLayout::Millimeter);
    margins_[kLeft]->setValue(mm.left());
    margins_[kTop]->setValue(mm.top());
    margins_[kRight]->setValue(mm.right());
    margins_[kBottom]->setValue(mm.bottom());

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    auto* paperLabel = new QLabel(tr("P&aper:"));
    paperLabel->setBuddy(paper_);
    form->addRow(paperLabel, paper_);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(orientation);
    column->addWidget(margins);
    column->addWidget(buttons_);

    // Another paper or orientation has other least and greatest margins.
    connect(paper_, &QComboBox::currentIndexChanged, this, [this] { LimitMargins(); });
    // Only portrait's toggled is connected: choosing landscape unchecks portrait, so it fires on
    // either change.
    connect(portrait_, &QRadioButton::toggled, this, [this] { LimitMargins(); });
}

QPageSize PageSetupDialog::Paper() const { return paper_->currentData().value<QPageSize>(); }

QPageLayout::Orientation PageSetupDialog::Orientation() const {
    return landscape_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void PageSetupDialog::LimitMargins() {
    const QPageSize paper = Paper();
    // The paper size comes as portrait width and height; landscape swaps them so width is the side
    // across.
    QSizeF side = paper.size(QPageSize::Millimeter);
    if (Orientation() == QPageLayout::Landscape) side.transpose();
    // Without a callback, the least margins are zero.
    const QMarginsF least = minimum_ ? minimum_(paper, Orientation()) : QMarginsF();
    const std::pair<Edge, double> limits[] = {{kLeft, least.left()}, {kRight, least.right()}, {kTop, least.top()},
                                              {kBottom, least.bottom()}};
    for (const auto& [edge, low] : limits) {
        const double across = edge == kLeft || edge == kRight ? side.width() : side.height();
        // Leaves kLeastArea between opposite margins, so A4 portrait at 210 mm wide allows (210 -
        // 20) / 2 = 95 mm; the bound is kept at least the least margin.
        const double high = std::max(low, (across - kLeastArea) / 2);
        // A margin below the printer's least is raised to it: the printer could not print there.
        margins_[edge]->setRange(std::max(0.0, low), high);
    }
}

QPageLayout PageSetupDialog::Layout() const {
    const QMarginsF mm(margins_[kLeft]->value(), margins_[kTop]->value(), margins_[kRight]->value(),
                       margins_[kBottom]->value());
    // The margins are given in millimetres, the unit the boxes show.
    return QPageLayout(Paper(), Orientation(), mm, QPageLayout::Millimeter);
}

}  // namespace qtp
