#pragma once

#include <QVector>

class SamplesEncoder;
class SignalDataBaseDecoder;

// Derives signals from signals of an open database and appends them to its file: a bus with its
// bit order swapped, one bit signal per bit of a bus, a bus made of bit signals. A destination id
// of 0 lets the engine choose a free one and store it back; given ids that already name a signal
// are refused, so a file never holds two signals of one id. Each action needs a decoder opened
// after the action before it.
class SdfActionsEngine
{
public:
    explicit SdfActionsEngine(SignalDataBaseDecoder *decoder);
    ~SdfActionsEngine();
    SdfActionsEngine(const SdfActionsEngine &) = delete;
    SdfActionsEngine &operator=(const SdfActionsEngine &) = delete;

    // The most bit signals a bus is built of: as wide as the widest signal an import takes.
    static constexpr int MaxCreatedBusWidth = 16384;

    // -1 when the database has no file name.
    int OpenEncoder();
    void CloseEncoder();

    // 0, or -1 (the file stays as it was). progress, when given, is kept at the percentage done.
    // CreateBus refuses more than MaxCreatedBusWidth sources.
    int SwapBus(const int *sourceId, int *destinationId, qint8 *progress);
    int SplitBus(const int *sourceId, QVector<int> *destinationIds, qint8 *progress);
    int CreateBus(const QVector<int> *sourceIds, int *destinationId, qint8 *progress);

private:
    SignalDataBaseDecoder *m_decoder;
    SamplesEncoder *m_encoder = nullptr;
};
