#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::test
{

/** Runs the test body under another process locale and puts the test program's own
    (C.UTF-8) back afterwards. The German UTF-8 locale is made once per test program from the
    system's locale sources into a private folder, so the machine needs no generated locales;
    the answer is false when it can't be made. */
class ProcessLocale
{
public:
    ~ProcessLocale();

    /** The plain C locale, as under LANG=C. */
    bool usePlainC();

    /** de_DE.UTF-8: decimal comma, German letter tables. */
    bool useGermanUtf8();

private:
    bool changed = false;
};

} // namespace quorlin::tolven::test
