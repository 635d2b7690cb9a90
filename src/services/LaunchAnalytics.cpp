/*
 * Keeps the user's analytics consent in the defaults store and schedules the single first-launch
 * delivery. The constructor reads the stored answer. start() decides whether the consent prompt
 * shows and resumes sending for an earlier yes. setConsent() stores a new answer and then either
 * starts or withdraws the delivery. The stored attempted flag and the delivery_ pointer together
 * stop sendFirstLaunchIfNeeded() from starting a second delivery.
 */
#include "services/LaunchAnalytics.h"

#include "platform/BundleInfo.h"
#include "platform/UserDefaults.h"
#include "services/FirstLaunchEvent.h"
#include "services/UrlRules.h"

namespace klarvesta {

LaunchAnalytics::LaunchAnalytics(UserDefaults& defaults, std::optional<QString> endpoint, AnalyticsSender sender,
                                 QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      endpoint_(endpoint ? validatedEndpoint(*endpoint) : std::nullopt),
      sender_(sender ? std::move(sender) : AnalyticsSender(&LaunchAnalytics::defaultSend)) {
    isConfigured_ = endpoint_.has_value();
    consent_ = defaults_.boolean(kConsentKey);
}

LaunchAnalytics& LaunchAnalytics::shared() {
    static auto* instance =
        new LaunchAnalytics(UserDefaults::standard(), configuredEndpoint(), &LaunchAnalytics::defaultSend);
    return *instance;
}

std::optional<QString> LaunchAnalytics::configuredEndpoint() {
    auto text = bundleinfo::text("KlarvestaAnalyticsEndpoint");
    if (!text) return std::nullopt;
    QString endpoint = QString::fromStdString(*text);
    // Only checks that the text parses; the constructor applies the stricter endpoint rule.
    if (!urlFromText(endpoint)) return std::nullopt;
    return endpoint;
}

std::optional<QUrl> LaunchAnalytics::validatedEndpoint(const QString& endpoint) {
    auto url = urlFromText(endpoint);
    if (!url || schemeAsWritten(endpoint) != QLatin1String("https") || url->host().isEmpty() ||
        hasUserInfo(*url) || url->hasQuery() || url->hasFragment())
        return std::nullopt;
    return url;
}

std::function<void()> LaunchAnalytics::defaultSend(const QUrl& endpoint, const QByteArray& body,
                                                   std::function<void()> done) {
    return postAnalyticsEvent(endpoint, body, std::move(done));
}

void LaunchAnalytics::start() {
    // The prompt shows only while an endpoint is valid and no answer is stored; a stored false
    // hides it and sends nothing.
    setShowingConsent(isConfigured_ && !consent_.has_value());
    if (consent_ == true) sendFirstLaunchIfNeeded();
}

void LaunchAnalytics::setConsent(bool value) {
    if (!isConfigured_) return;
    setConsentValue(value);
    defaults_.setBoolean(kConsentKey, value);
    setShowingConsent(false);
    if (value) {
        sendFirstLaunchIfNeeded();
    } else {
        // An attempted flag already stored stays set, so a later yes does not restart the
        // withdrawn delivery.
        withdrawDelivery();
    }
}

void LaunchAnalytics::sendFirstLaunchIfNeeded() {
    if (consent_ != true || !endpoint_ || defaults_.boolean(kFirstLaunchAttemptedKey).value_or(false) || delivery_)
        return;
    auto body = FirstLaunchEvent::current().encoded();
    if (!body) return;
    // Recorded before anything is sent. Without a record there is no send either: an attempt
    // that could not be recorded would be repeated at every launch.
    if (!defaults_.setBoolean(kFirstLaunchAttemptedKey, true)) return;

    delivery_ = std::make_shared<AnalyticsDelivery>();
    // Queued so the send starts from the event loop after this call returns. The lambda holds its
    // own reference, so the delivery stays alive after withdrawDelivery() resets delivery_.
    QMetaObject::invokeMethod(
        this,
        [delivery = delivery_, sender = sender_, endpoint = *endpoint_, body = *body] {
            delivery->run(sender, endpoint, body);
        },
        Qt::QueuedConnection);
}

void LaunchAnalytics::withdrawDelivery() {
    if (delivery_) delivery_->cancel();
    delivery_.reset();
}

void LaunchAnalytics::setConsentValue(bool value) {
    if (consent_ == value) return;
    consent_ = value;
    emit consentChanged();
}

void LaunchAnalytics::setShowingConsent(bool value) {
    if (showingConsent_ == value) return;
    showingConsent_ = value;
    emit showingConsentChanged(value);
}

}  // namespace klarvesta
