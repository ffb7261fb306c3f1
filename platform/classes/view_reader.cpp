/*
 * Keeps one RecordView per key order, each made on first use by makeView with the present filter,
 * conditions and range. SetFilter and LimitOrder push their changes into every view already made
 * and into the sorted view. Rewind decides what a pass reads: a view of its own, built afresh when
 * appended sort fields or narrowing conditions are set, otherwise the current order's view.
 * FetchNext then reads from that choice. Read errors other than kRecordNotAvailable are reported
 * through ReportReadError and become 3.
 */
#include "platform/classes/view_reader.h"

#include <algorithm>

#include "platform/classes/filter_terms.h"
#include "platform/runtime/expression.h"
#include "platform/runtime/field_access.h"

namespace cls {

void ViewReader::SetFilter(std::function<bool()> keep, std::vector<files::FieldCondition> conditions) {
    filter_ = std::move(keep);
    conditions_ = std::move(conditions);
    // Views made later receive the same filter and conditions in makeView.
    auto apply = [this](files::RecordView& v) {
        v.setFilter(filter_);
        v.setConditions(allConditions());
    };
    for (auto& [key, v] : views_) apply(*v);
    if (sorted_) apply(*sorted_);
}

bool ViewReader::SetStandardFilter(std::string_view expression, std::string* error) {
    auto compiled = rt::Expression::Compile(expression, error);
    if (!compiled) return false;
    // The compiled expression is moved into the closure, which owns it from then on.
    SetFilter([e = std::move(*compiled)] { return e.Test(); }, DatabaseConditionsOf(expression, file_));
    return true;
}

void ViewReader::NarrowPass(std::vector<files::FieldCondition> conditions) { narrowing_ = std::move(conditions); }

std::optional<std::vector<rt::KeyComponent>> ViewReader::ParseOrder(std::string_view order, const rt::TableDesc& table,
                                                                    std::string* error) {
    std::vector<rt::KeyComponent> fields;
    std::size_t i = 0;
    while (i < order.size()) {
        if (order[i] == ' ' || order[i] == ',') {
            ++i;
            continue;
        }
        bool descending = false;
        // The sign is consumed; "+Name" and "Name" both rise. "-PRE:DateFilled, PRE:DrugName"
        // gives DateFilled falling, then DrugName rising.
        if (order[i] == '+' || order[i] == '-') descending = order[i++] == '-';
        // find_first_of returns npos for the last name; min turns that into the text's end.
        const std::size_t end = std::min(order.find_first_of(" ,", i), order.size());
        const std::string_view name = order.substr(i, end - i);
        const rt::FieldDesc* f = table.fieldByName(name);
        if (!f) {
            if (error)
                *error = "The order \"" + std::string(order) + "\" names no field \"" + std::string(name) + "\" of " +
                         std::string(table.label) + ".";
            return std::nullopt;
        }
        fields.push_back({f->number, descending});
        i = end;
    }
    return fields;
}

bool ViewReader::AppendOrder(std::string_view order, std::string* error) {
    auto fields = ParseOrder(order, file_.desc(), error);
    if (!fields) return false;
    // This replaces earlier appended fields; the change is read only at the next Rewind, which
    // builds the pass view.
    appended_ = std::move(*fields);
    return true;
}

std::vector<files::FieldCondition> ViewReader::allConditions() const {
    std::vector<files::FieldCondition> all = conditions_;
    if (textLimit_) all.push_back(*textLimit_);
    return all;
}

void ViewReader::LimitOrder(const rt::FieldDesc& field) {
    const void* buffer = file_.buffer();
    switch (field.type) {
        case rt::FieldType::String: case rt::FieldType::CString: {
            // Text is limited by a condition, not a range: a record whose stored text is longer
            // than the field (another program's) is held as the buffer's value and found too.
            textLimit_ = files::FieldCondition{field.number, files::FieldCondition::Op::Equal,
                                               [v = rt::fieldText(field, buffer)] { return std::optional<files::KeyValue>(v); }};
            // Setting the filter again pushes the new text condition into every view already made;
            // range_ is left as it was.
            SetFilter(filter_, conditions_);
            return;
        }
        // Real and Decimal keep their fraction; other types are cast to a whole number. range_ is
        // kept, so views made later get the same range.
        case rt::FieldType::Real: case rt::FieldType::Decimal: range_ = rt::fieldNumber(field, buffer); break;
        default: range_ = static_cast<std::int64_t>(rt::fieldNumber(field, buffer)); break;
    }
    for (auto& [key, v] : views_) v->setRange(*range_, *range_);
    if (sorted_) sorted_->setRange(*range_, *range_);
}

void ViewReader::openFile() {
    // The table opens at its first read (a group opens it lazily).
    if (file_.isOpen()) return;
    // The accessor's OpenFile is used when there is one, so its create and retry handling applies.
    if (accessor_) accessor_->OpenFile();
    else file_.open();
}

std::unique_ptr<files::RecordView> ViewReader::makeView(int key) {
    openFile();
    auto v = std::make_unique<files::RecordView>(file_, key);
    if (filter_) v->setFilter(filter_);
    if (const auto all = allConditions(); !all.empty()) v->setConditions(all);
    if (range_) v->setRange(*range_, *range_);
    return v;
}

files::RecordView& ViewReader::UseOrder(int key) {
    key_ = key;
    auto& v = views_[key];
    // The map's operator[] inserts an empty pointer on first use. A view already made still needs
    // its file opened, since the file may have been closed since.
    if (!v) v = makeView(key);
    else openFile();
    return *v;
}

files::RecordView& ViewReader::UseSortedOrder(int key, std::vector<rt::KeyComponent> by) {
    // key_ is left alone, so view() still returns the order last passed to UseOrder.
    sorted_ = makeView(key);
    sorted_->setSortOrder(std::move(by), true);
    return *sorted_;
}

files::RecordView& ViewReader::view() { return UseOrder(key_); }

int ViewReader::Rewind() {
    pass_.reset();
    passBegun_ = passOver_ = false;
    if (!appended_.empty() || !narrowing_.empty()) {
        pass_ = makeView(key_);
        if (!appended_.empty()) {
            std::vector<rt::KeyComponent> by;
            // With key_ -1 (record order) there are no key fields, and the sort is the appended
            // fields alone.
            if (key_ >= 0) by = file_.desc().keys[static_cast<std::size_t>(key_)].components;
            by.insert(by.end(), appended_.begin(), appended_.end());
            pass_->setSortOrder(std::move(by));
        }
        if (!narrowing_.empty()) {
            std::vector<files::FieldCondition> all = allConditions();
            all.insert(all.end(), narrowing_.begin(), narrowing_.end());
            // The narrowing conditions apply to the pass view only; the order views keep the
            // filter's and the limit's conditions.
            pass_->setConditions(std::move(all));
        }
    }
    const int e = pass_ ? pass_->reset() : view().reset();
    // kRecordNotAvailable from reset counts as success, so an empty view rewinds with 0.
    return e == 0 ? 0 : ReportReadError(e);
}

int ViewReader::FetchNext() {
    if (passOver_) return files::kRecordNotAvailable;
    int e = pass_ ? pass_->next() : view().next();
    if (e == files::kRecordNotAvailable && !passBegun_ && !narrowing_.empty()) {
        // Nothing the consumer acts on: the view's first record alone, when it has one.
        e = view().reset();
        if (e == 0) e = view().next();
        passOver_ = e == 0;
    }
    passBegun_ = true;
    if (e == 0 || e == files::kRecordNotAvailable) return e;
    return ReportReadError(e);
}

int ViewReader::PrepareNew() {
    if (!accessor_) {
        // Without an accessor nothing primes the buffer and no record is auto-numbered.
        rt::clearRecord(file_.desc(), file_.buffer());
        if (file_.memo()) file_.memo()->clear();
        return 0;
    }
    // Any non-zero answer from PrimeRecord becomes 5.
    return accessor_->PrimeRecord(false) == 0 ? 0 : kLevelNotify;
}

int ViewReader::ReportReadError(int error) {
    if (error == 0 || error == files::kRecordNotAvailable) return 0;
    // The accessor's reads report with the table's own message; a failing read is fatal for the list.
    if (accessor_ && accessor_->ERRORS) {
        // When the accessor holds no file name, the table descriptor's file name is used.
        accessor_->ERRORS->SetFile(accessor_->FILENAMEVALUE.empty() ? std::string(file_.desc().fileName) : accessor_->FILENAMEVALUE);
        accessor_->ERRORS->SetErrors(error, file_.lastErrorText());
        accessor_->ERRORS->Throw(1);
    }
    // The result is 3 even when there is no reporter to show the message.
    return kLevelFatal;
}

}  // namespace cls
