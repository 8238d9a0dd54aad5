/*
 * Checks that a watch taken from a LifetimeToken answers true while the token stands and false
 * once it is destroyed or ended early. The cases cover a watch copied into a closure, one taken
 * after the end, one kept past its token, a default-made one and one read on another thread.
 */
#include "app/base/LifetimeToken.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

namespace quorlin::tolven
{

TEST (LifetimeToken, APostedCallRunsWhileItsOwnerLivesAndNotAfter)
{
    int calls = 0;
    std::function<void()> call;

    {
        LifetimeToken alive;
        // The closure owns its watch, so there is still something to ask after the token has gone
        // with its scope.
        call = [&calls, token = alive.watch()]
        {
            if (token)
                ++calls;
        };
        call();
        EXPECT_EQ (calls, 1);
    }

    call();
    EXPECT_EQ (calls, 1);
}

TEST (LifetimeToken, EndedEarlyEveryWatchAnswersFalse)
{
    LifetimeToken token;
    const auto first = token.watch();
    EXPECT_TRUE (first.isAlive());
    EXPECT_TRUE (token.isAlive());

    token.end();
    const auto second = token.watch();
    EXPECT_FALSE (first.isAlive());
    EXPECT_FALSE (second.isAlive());
    EXPECT_FALSE (token.isAlive());
    EXPECT_FALSE (static_cast<bool> (first));
}

TEST (LifetimeToken, AWatchOutlivesItsTokenAndAnEmptyWatchIsNotAlive)
{
    std::optional<LifetimeToken::Watch> kept;
    {
        LifetimeToken token;
        kept = token.watch();
        EXPECT_TRUE (kept->isAlive());
    }
    EXPECT_FALSE (kept->isAlive());
    EXPECT_FALSE (LifetimeToken::Watch().isAlive());
}

TEST (LifetimeToken, AnotherThreadSeesTheEnd)
{
    LifetimeToken token;
    auto watch = token.watch();
    token.end();

    // Starts as true, so only the thread's own answer can make the check pass.
    bool seen = true;
    std::thread other ([&] { seen = watch.isAlive(); });
    other.join();
    EXPECT_FALSE (seen);
}

} // namespace quorlin::tolven
