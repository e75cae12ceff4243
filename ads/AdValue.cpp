// AdValue (declared with the ad network's other records in IAdNetwork.h).
#include "ads/IAdNetwork.h"

const char* AdValue::PrecisionName(PrecisionType p) {
    switch (p) {
        case PrecisionType::Estimated:
            return "Estimated";
        case PrecisionType::PublisherProvided:
            return "PublisherProvided";
        case PrecisionType::Precise:
            return "Precise";
        default:
            return "Unknown";
    }
}
