#pragma once
// Inside the data file library: the check of a data file done while the parser reads it. Fed every
// node the parser completes, it checks each command at once and tells the parser to drop it, so a
// parse that checks holds the command being read, not the file. The check alone (CheckDataBytes)
// and the read that checks as it goes (ReadAndCheckDataBytes) both run it.

#include "datafile/datafile_check.h"
#include "xml/xml_document.h"

#include <memory>

namespace zk::datafile {

class CheckStream {
public:
    // `doc`: the document the parse fills.
    explicit CheckStream(const zk::xml::TqxXML& doc);
    ~CheckStream();
    CheckStream(const CheckStream&) = delete;
    CheckStream& operator=(const CheckStream&) = delete;

    // A node the parser has completed; sets `skip` when the check needs it no longer.
    void OnNode(const zk::xml::TqxXMLNode* node, bool& skip);
    // After the parse of `size` bytes that returned `parsed`: the findings, in document order.
    QVector<TDataFileIssue> Finish(bool parsed, qsizetype size);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zk::datafile
