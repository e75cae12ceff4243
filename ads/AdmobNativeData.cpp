/*
 * Builds the record of a received ad. getTime is taken at construction, when the content is read,
 * and not when the ad arrived.
 */
#include "ads/AdmobNativeData.h"

#include "engine/Time.h"

AdmobNativeData::AdmobNativeData(const Sprite* icon, const Sprite* main, const Sprite* adChoice,
                                 std::string headline, std::string body, std::string action)
    : isEnable(true),
      getTime(Time::realtimeSinceStartup),
      textureIcon(icon),
      textureMain(main),
      textureADChoice(adChoice),
      strHeadline(std::move(headline)),
      strBody(std::move(body)),
      strAction(std::move(action)) {}
