#pragma once

#include "app/platform/SystemAppearance.h"

namespace quorlin::tolven::test
{

/** The system's dark mode as a test sets it, in force while the fake lives. */
class FakeSystemAppearance final : public platform::SystemAppearance
{
public:
    explicit FakeSystemAppearance (bool dark = true) : dark (dark) { platform::setSystemAppearance (this); }
    ~FakeSystemAppearance() override { platform::setSystemAppearance (nullptr); }

    bool isDarkModeActive() const override { return dark; }

    bool dark;
};

} // namespace quorlin::tolven::test
