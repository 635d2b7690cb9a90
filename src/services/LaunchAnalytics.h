#pragma once
// Sends one "first_launch" event per installation, only with the user's consent, and keeps
// that consent. Lives on the main thread. The attempt is recorded before anything is sent,
// so the event is attempted at most once per defaults domain.
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

#include "services/AnalyticsDelivery.h"
#include "services/AnalyticsSender.h"

namespace klarvesta {

class UserDefaults;

class LaunchAnalytics : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kConsentKey = "com.zel.klarvesta.analytics.consent";
    static constexpr const char* kFirstLaunchAttemptedKey = "com.zel.klarvesta.analytics.firstLaunchAttempted";

    // `endpoint` is the endpoint URL as written (its scheme's letter case matters); it is
    // kept only when it passes the endpoint rule.
    LaunchAnalytics(UserDefaults& defaults, std::optional<QString> endpoint, AnalyticsSender sender,
                    QObject* parent = nullptr);

    // The process-wide instance (created on first use, on the main thread, never destroyed).
    static LaunchAnalytics& shared();

    // The information property list's "KlarvestaAnalyticsEndpoint" when it is a text that
    // forms a URL.
    static std::optional<QString> configuredEndpoint();
    // The URL when its scheme is written exactly "https" and it has a host and no user name,
    // password, query (even an empty one) or fragment.
    static std::optional<QUrl> validatedEndpoint(const QString& endpoint);
    // The production sender.
    static std::function<void()> defaultSend(const QUrl& endpoint, const QByteArray& body, std::function<void()> done);

    // The launch hook, run each time a main window is shown.
    void start();
    // Records the user's answer (ignored when the service is not configured).
    void setConsent(bool value);
    // Starts the one delivery when consent, endpoint, the stored flag and the absence of a
    // delivery allow it.
    void sendFirstLaunchIfNeeded();

    std::optional<bool> consent() const { return consent_; }
    bool showingConsent() const { return showingConsent_; }
    bool isConfigured() const { return isConfigured_; }
    const std::optional<QUrl>& endpoint() const { return endpoint_; }
    // The pending or finished delivery; null until one starts and after consent is withdrawn.
    const AnalyticsDelivery* delivery() const { return delivery_.get(); }

signals:
    void consentChanged();
    void showingConsentChanged(bool value);

private:
    void setConsentValue(bool value);
    void setShowingConsent(bool value);
    void withdrawDelivery();

    std::optional<bool> consent_;
    bool showingConsent_ = false;
    bool isConfigured_ = false;
    UserDefaults& defaults_;
    std::optional<QUrl> endpoint_;
    AnalyticsSender sender_;
    std::shared_ptr<AnalyticsDelivery> delivery_;
};

}  // namespace klarvesta
