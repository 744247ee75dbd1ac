// Clipboard text of any bytes (taken as UTF-8, as the editor takes its private clipboard type):
// it reads as a fragment or is refused with a reason, and a fragment written back reads as the
// same fragment.
#include "datafile/fragment.h"

#include <cstdint>
#include <cstdlib>

using namespace zk::datafile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 20))
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString why;
    const std::optional<Fragment> fragment = ReadFragment(text, &why);
    if (!fragment) {
        if (why.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    if (fragment->Count() == 0)
        std::abort();
    const std::optional<Fragment> back = ReadFragment(FragmentText(*fragment));
    if (!back || FragmentText(*back) != FragmentText(*fragment))
        std::abort();
    return 0;
}
