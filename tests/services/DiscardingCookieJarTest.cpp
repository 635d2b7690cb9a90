/*
 * Checks that DiscardingCookieJar refuses a cookie through setCookiesFromUrl, insertCookie and
 * updateCookie, and afterwards returns none for the URL the cookie matches.
 */
#include <gtest/gtest.h>

#include <QNetworkCookie>

#include "services/DiscardingCookieJar.h"

namespace klarvesta {
namespace {

TEST(DiscardingCookieJarTest, KeepsNoCookieFromAnyEntryPoint) {
    DiscardingCookieJar jar;
    const QUrl url("https://collect.klarvesta.example/e");
    QNetworkCookie cookie("session", "abc");
    cookie.setDomain("collect.klarvesta.example");
    cookie.setPath("/");

    EXPECT_FALSE(jar.setCookiesFromUrl({cookie}, url));
    EXPECT_FALSE(jar.insertCookie(cookie));
    EXPECT_FALSE(jar.updateCookie(cookie));
    EXPECT_TRUE(jar.cookiesForUrl(url).isEmpty());
}

}  // namespace
}  // namespace klarvesta
