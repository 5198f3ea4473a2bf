#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class CfgDBCaptureUnit;
class CfgDBLinkSettings;
class QLayout;
class QVBoxLayout;
namespace Ui {
class CaptureUnitStatus;
}

// Removes and deletes every widget of the layout.
void ClearLayout(QLayout *layout);

// The "Capture Unit Status" box under the capture-unit editor: whether the unit's samples can be
// streamed to the probe over the upstream lanes or only captured in bursts, what limits streaming,
// what would enable it, and how well each data group fills the unit's data width. Recomputed from
// scratch on every Update; nothing is stored in the project.
class CaptureUnitStatus : public QWidget
{
    Q_OBJECT

public:
    struct StatusMessage
    {
        qint32 type;
        QString text;
    };
    // The upstream words are 32 bits wide above this line rate, else 16.
    static constexpr quint64 WideWordLineRate = Q_UINT64_C(6600000000);
    static constexpr quint64 MaxProbes = 2048;

    explicit CaptureUnitStatus(QWidget *parent = nullptr);
    ~CaptureUnitStatus() override;

    // Both records must exist.
    void Update(const CfgDBLinkSettings *link, const CfgDBCaptureUnit *unit);
    double EstimateBandwidth();
    void UpdateSamplingClockAdvice();
    void UpdateDataGroupsAdvice();
    void ShowMessages();
    void AddStatusLine(int type, const QString &text);
    void AlignDataGroupLabels();

    double MaxStreamingFrequency() const { return m_maxStreamingFrequency; }
    quint64 MaxStreamingProbes() const { return m_maxStreamingProbes; }
    QVBoxLayout *SamplingClockLayout() const;
    QVBoxLayout *DataGroupsLayout() const;

private:
    void Queue(int type, const QString &text) { m_messages.append({type, text}); }

    Ui::CaptureUnitStatus *ui;
    const CfgDBLinkSettings *m_link = nullptr;
    const CfgDBCaptureUnit *m_unit = nullptr;
    double m_maxStreamingFrequency = 0;
    quint64 m_maxStreamingProbes = 0;
    QVBoxLayout *m_targetLayout = nullptr;
    QList<StatusMessage> m_messages;
};
