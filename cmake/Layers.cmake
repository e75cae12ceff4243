# The layers of the game, lowest first: each is a library of the files listed under it, and a
# file includes only headers of its own layer and of the layers below it that DEPENDS names
# (directly or through them). scripts/check-layers.py reads this file and holds every
# #include in the tree to it; docs/ARCHITECTURE.md draws the picture.
#
#   orrivale_layer(NAME [EXECUTABLE|OBJECT] [DEPENDS layer...] [LINKS target...] SOURCES file...)
#
# An OBJECT layer's objects go into each program that links it (code nothing else calls).
function(orrivale_layer name)
  cmake_parse_arguments(L "EXECUTABLE;OBJECT" "" "DEPENDS;LINKS;SOURCES" ${ARGN})
  list(TRANSFORM L_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
  set(compiled ${L_SOURCES})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(L_EXECUTABLE)
    add_executable(${name} ${L_SOURCES})
    target_link_libraries(${name} PRIVATE ${L_DEPENDS} ${L_LINKS})
  elseif(NOT compiled)
    # Headers only: the layer is its interface.
    add_library(${name} INTERFACE ${L_SOURCES})
    target_link_libraries(${name} INTERFACE ${L_DEPENDS} ${L_LINKS})
    return()
  elseif(L_OBJECT)
    add_library(${name} OBJECT ${L_SOURCES})
    target_link_libraries(${name} PUBLIC ${L_DEPENDS} ${L_LINKS})
  else()
    add_library(${name} STATIC ${L_SOURCES})
    target_link_libraries(${name} PUBLIC ${L_DEPENDS} ${L_LINKS})
  endif()
  target_compile_options(${name} PRIVATE ${ORRIVALE_WARNINGS})
endfunction()

# Engine core: the node tree, routines, events, time, random numbers, the log, the prefs store
# and text resources. No SDL.
orrivale_layer(orrivale_engine_core
  LINKS SQLite::SQLite3 fmt::fmt nlohmann_json::nlohmann_json Threads::Threads
  SOURCES
    engine/AccessibilityOptions.cpp
    engine/AccessibilityOptions.h
    engine/Coroutine.h
    engine/Debug.cpp
    engine/Debug.h
    engine/Event.h
    engine/FileRead.cpp
    engine/FileRead.h
    engine/FileWrite.cpp
    engine/FileWrite.h
    engine/LayoutDirection.h
    engine/Math.h
    engine/Node.cpp
    engine/Node.h
    engine/PlatformFiles.cpp
    engine/PlatformFiles.h
    engine/PlayerPrefs.cpp
    engine/PlayerPrefs.h
    engine/Random.cpp
    engine/Random.h
    engine/Resources.cpp
    engine/Resources.h
    engine/Routine.cpp
    engine/Routine.h
    engine/SceneManager.cpp
    engine/SceneManager.h
    engine/Time.cpp
    engine/Time.h
)

# Engine: the window and frame loop, drawing, text, input and audio on SDL2.
orrivale_layer(orrivale_engine
  DEPENDS orrivale_engine_core
  LINKS SDL2::SDL2 SDL2_ttf::SDL2_ttf SDL2_image::SDL2_image SDL2_mixer::SDL2_mixer PkgConfig::HARFBUZZ
    PkgConfig::FRIBIDI PkgConfig::UNIBREAK PkgConfig::LIBTHAI
  SOURCES
    engine/Animator.cpp
    engine/Animator.h
    engine/AnimatorClip.cpp
    engine/AnimatorClip.h
    engine/App.cpp
    engine/App.h
    engine/Application.cpp
    engine/Application.h
    engine/Audio.cpp
    engine/Audio.h
    engine/AudioClip.cpp
    engine/AudioClip.h
    engine/Camera.cpp
    engine/Camera.h
    engine/Canvas.cpp
    engine/Canvas.h
    engine/Collider2D.cpp
    engine/Collider2D.h
    engine/DrawList.cpp
    engine/DrawList.h
    engine/FontLibrary.cpp
    engine/FontLibrary.h
    engine/Input.cpp
    engine/Input.h
    engine/NavInput.cpp
    engine/NavInput.h
    engine/ParticleSystem.cpp
    engine/ParticleSystem.h
    engine/RectTransform.cpp
    engine/RectTransform.h
    engine/RenderDevice.h
    engine/Renderer.cpp
    engine/Renderer.h
    engine/ResourceCheck.cpp
    engine/ResourceCheck.h
    engine/Screen.cpp
    engine/Screen.h
    engine/Screenshot.cpp
    engine/Screenshot.h
    engine/SdlPlatformFiles.cpp
    engine/SdlPlatformFiles.h
    engine/SpriteLibrary.cpp
    engine/SpriteLibrary.h
    engine/SpriteRenderer.cpp
    engine/SpriteRenderer.h
    engine/TextMesh.cpp
    engine/TextMesh.h
    engine/BidiResolver.cpp
    engine/BidiResolver.h
    engine/GraphemeBreak.cpp
    engine/GraphemeBreak.h
    engine/LineBreaker.cpp
    engine/LineBreaker.h
    engine/TextRender.cpp
    engine/TextRender.h
    engine/TextShaper.cpp
    engine/TextShaper.h
    engine/TextTexture.cpp
    engine/TextTexture.h
    engine/UIButton.cpp
    engine/UIButton.h
    engine/UIGraphic.h
    engine/UIImage.cpp
    engine/UIImage.h
    engine/UIScrollArea.cpp
    engine/UIScrollArea.h
    engine/UIText.cpp
    engine/UIText.h
    engine/UIToggle.cpp
    engine/UIToggle.h
    engine/WindowOcclusion.cpp
    engine/WindowOcclusion.h
)

# Utilities without drawing: JSON, serialisation, files, text encryption, single instances,
# pooling, curves.
orrivale_layer(orrivale_util
  DEPENDS orrivale_engine_core
  LINKS OpenSSL::Crypto
  SOURCES
    util/AnimationCurve.cpp
    util/AnimationCurve.h
    util/DonDestroyOnLoad.cpp
    util/DonDestroyOnLoad.h
    util/EasingCurve.cpp
    util/EasingCurve.h
    util/FileInOut.cpp
    util/FileInOut.h
    util/Json.cpp
    util/Json.h
    util/MonoSingleton.cpp
    util/MonoSingleton.h
    util/PoolingManager.cpp
    util/PoolingManager.h
    util/Serialization.cpp
    util/Serialization.h
    util/Singleton.h
    util/NumberFormat.cpp
    util/NumberFormat.h
    util/PluralRules.cpp
    util/PluralRules.h
    util/TextCrypt.cpp
    util/TextCrypt.h
    util/Transform.cpp
    util/Transform.h
    util/TweenTypes.h
    util/UtcClock.cpp
    util/UtcClock.h
)

# Model: the board records, placement rules, block supply, scoring and game flow; the tables, the
# player's data and its storage; the constellation model and the event queue. No SDL.
orrivale_layer(orrivale_model
  DEPENDS orrivale_util
  SOURCES
    constellation/BaseEvent.h
    constellation/ConstellationData.h
    constellation/ConstellationDataLoader.cpp
    constellation/ConstellationDataLoader.h
    constellation/ConstellationManager.cpp
    constellation/ConstellationManager.h
    constellation/ConstellationStarData.cpp
    constellation/ConstellationStarData.h
    constellation/ConstellationStarSaveData.cpp
    constellation/ConstellationStarSaveData.h
    constellation/EventManager.cpp
    constellation/EventManager.h
    constellation/EventNewBlock.h
    core/BlockData.h
    core/BlockDataLoader.cpp
    core/BlockDataLoader.h
    core/BlockGameManager.cpp
    core/BlockGameManager.h
    core/BoardText.cpp
    core/BoardText.h
    core/BoardViews.cpp
    core/BoardViews.h
    core/ConstData.h
    core/CoreLink.cpp
    core/CoreLink.h
    core/GameEnums.h
    core/GameManager.cpp
    core/GameManager.h
    core/GuideBlockData.h
    core/HeadlessPopups.cpp
    core/HeadlessPopups.h
    core/IGamePopups.h
    core/IStarSupply.h
    core/StarCounter.h
    core/IngameData.cpp
    core/IngameData.h
    core/ModelStartup.cpp
    core/ModelStartup.h
    core/PointData.h
    core/PointRules.cpp
    core/PointRules.h
    core/PositionData.h
    core/RemoveLineData.h
    core/ReplayCodec.cpp
    core/ReplayCodec.h
    core/ReplayData.cpp
    core/ReplayData.h
    core/ReplayVerifier.cpp
    core/ReplayVerifier.h
    core/RuleRandom.cpp
    core/RuleRandom.h
    core/SfxType.h
    core/SlotData.h
    core/StarEffectPosData.h
    core/TileData.h
    data/AchieveScoreTable.h
    data/BlockTable.h
    data/Coins.h
    data/ConstellationMapStarTableData.h
    data/ConstellationMapTableData.h
    data/ConstellationStarSize.h
    data/ConstellationTableData.h
    data/DailyBonusData.cpp
    data/DailyBonusData.h
    data/DailyBonusReward.h
    data/DailyBonusRewardLoader.cpp
    data/DailyBonusRewardLoader.h
    data/DailyBonusTable.h
    data/Data.cpp
    data/Data.h
    data/DataLoad.h
    data/DataLoader.cpp
    data/DataLoader.h
    data/DataManager.cpp
    data/DataManager.h
    data/DataSave.cpp
    data/DataSave.h
    data/GameStats.cpp
    data/GameStats.h
    data/FileInOut.cpp
    data/FileInOut.h
    data/IngameDataSerializer.cpp
    data/IngameDataSerializer.h
    data/ReplayStore.cpp
    data/ReplayStore.h
    data/MemberBinding.h
    data/PlayClock.cpp
    data/PlayClock.h
    data/ProgressSave.cpp
    data/ProgressSave.h
    data/SaveKeyString.h
    data/SpwanTable.h
    data/Table.cpp
    data/Table.h
    data/TableLoad.cpp
    data/TableLoad.h
    data/TileTable.h
    services/PlayerName.cpp
    services/PlayerName.h
)

# The headless simulator (replay, autoplay, scenarios) runs the same game flow on the model alone.
orrivale_layer(orrivale-sim EXECUTABLE
  DEPENDS orrivale_model
  SOURCES
    tools/sim/Autoplay.cpp
    tools/sim/Autoplay.h
    tools/sim/Bot.cpp
    tools/sim/Bot.h
    tools/sim/Replay.cpp
    tools/sim/Replay.h
    tools/sim/Scenario.cpp
    tools/sim/Scenario.h
    tools/sim/SimWorld.cpp
    tools/sim/SimWorld.h
    tools/sim/VerifyFile.cpp
    tools/sim/VerifyFile.h
    tools/sim/main.cpp
)
if(EMSCRIPTEN)
  # The browser build's rules run under node on the host's files, so the same replays can be
  # checked by both builds (tests/web/replays.mjs).
  target_link_options(orrivale-sim PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=1)
endif()

if(ORRIVALE_FUZZ)
  return()  # the fuzz build needs only the model
endif()

# The online game service's server: HTTP on cpp-httplib, SQLite or PostgreSQL, the game's own
# rules to verify submitted games. The model alone: no SDL.
if(NOT EMSCRIPTEN)
  orrivale_layer(orrivale_server
    DEPENDS orrivale_model
    LINKS PkgConfig::HTTPLIB PkgConfig::PQXX OpenSSL::SSL OpenSSL::Crypto
    SOURCES
      server/GameReplayVerifier.cpp
      server/GameReplayVerifier.h
      server/GameServer.cpp
      server/GameServer.h
      server/OpenStore.cpp
      server/OpenStore.h
      server/PlayerToken.cpp
      server/PlayerToken.h
      server/PostgresDatabase.cpp
      server/PostgresDatabase.h
      server/RateLimiter.cpp
      server/RankBuckets.cpp
      server/RankBuckets.h
      server/RateLimiter.h
      server/ScoreAchievements.cpp
      server/ScoreAchievements.h
      server/ScoreVerifier.h
      server/ScoreWriter.cpp
      server/ScoreWriter.h
      server/ServerMetrics.cpp
      server/ServerMetrics.h
      server/ServerOptions.cpp
      server/ServerOptions.h
      server/ServerStore.h
      server/SqlDatabase.h
      server/SqlServerStore.cpp
      server/SqlServerStore.h
      server/SqliteDatabase.cpp
      server/SqliteDatabase.h
  )
  orrivale_layer(orrivale-server EXECUTABLE
    DEPENDS orrivale_server
    SOURCES
      server/main.cpp
  )
endif()

# Utilities on the drawing engine: tweens, motion paths, safe areas, text helpers.
orrivale_layer(orrivale_util_display
  DEPENDS orrivale_util orrivale_engine
  SOURCES
    util/CameraRate.cpp
    util/CameraRate.h
    util/CustomTextMesh.cpp
    util/CustomTextMesh.h
    util/DGSafeAreaUI.cpp
    util/DGSafeAreaUI.h
    util/EventSystemDragModifier.cpp
    util/EventSystemDragModifier.h
    util/Move.cpp
    util/Move.h
    util/NonDrawingGraphic.h
    util/ScreenSafeArea.cpp
    util/ScreenSafeArea.h
    util/TextBitmapfont.cpp
    util/TextBitmapfont.h
    util/TextOutline.cpp
    util/TextOutline.h
    util/Tween.cpp
    util/Tween.h
    util/Util.h
)

# Services: the sound, the ad policy and network adapters, the game service, the native bridge,
# sharing and analytics, behind the interfaces a platform implements.
orrivale_layer(orrivale_services
  DEPENDS orrivale_model orrivale_util_display
  SOURCES
    ads/AdConsent.cpp
    ads/AdConsent.h
    ads/AdEnums.h
    ads/AdManager.cpp
    ads/AdManager.h
    ads/AdNetworkNone.cpp
    ads/AdNetworkNone.h
    ads/AdPlatform.cpp
    ads/AdPlatform.h
    ads/AdRetryBackoff.cpp
    ads/AdRetryBackoff.h
    ads/AdValue.cpp
    ads/AdmobBanner.cpp
    ads/AdmobBanner.h
    ads/AdmobFullScreenEvents.cpp
    ads/AdmobFullScreenEvents.h
    ads/AdmobInterstitial.cpp
    ads/AdmobInterstitial.h
    ads/AdmobManager.cpp
    ads/AdmobManager.h
    ads/AdmobNative.cpp
    ads/AdmobNative.h
    ads/AdmobNativeData.cpp
    ads/AdmobNativeData.h
    ads/AdmobNativeManager.cpp
    ads/AdmobNativeManager.h
    ads/AdmobReward.cpp
    ads/AdmobReward.h
    ads/AdsCountry.cpp
    ads/AdsCountry.h
    ads/AdsIds.cpp
    ads/AdsIds.h
    ads/AdsSetting.cpp
    ads/AdsSetting.h
    ads/ConsentNone.cpp
    ads/ConsentNone.h
    ads/GDPRManager.cpp
    ads/GDPRManager.h
    ads/IAdNetwork.h
    ads/IAdsManager.h
    ads/IConsentService.h
    services/AnalyticsManager.cpp
    services/AnalyticsManager.h
    services/AnalyticsPlatform.cpp
    services/AnalyticsPlatform.h
    services/AudioCenter.cpp
    services/AudioCenter.h
    services/AudioCenterOthers.cpp
    services/AudioCenterOthers.h
    services/BGM.cpp
    services/BGM.h
    services/EngineAnalyticsManager.h
    services/FramePump.cpp
    services/FramePump.h
    services/GPGSIds.cpp
    services/GPGSIds.h
    services/GameAnalyticsManager.cpp
    services/GameAnalyticsManager.h
    services/GameServiceManager.cpp
    services/GameServiceManager.h
    services/IAnalyticsPlatform.h
    services/IAudioCenter.h
    services/IBaseAnalytics.h
    services/IGameService.h
    services/IGameServiceScreens.h
    services/INative.h
    services/IShare.h
    services/LeaderboardPage.h
    services/NativeManager.cpp
    services/NativeManager.h
    services/NetworkState.cpp
    services/NetworkState.h
    services/PrivacyChoices.cpp
    services/PrivacyChoices.h
    services/ServicesStartup.cpp
    services/ServicesStartup.h
    services/ShareClass.cpp
    services/ShareClass.h
    services/ShareManager.cpp
    services/ShareManager.h
    services/SoundManager.cpp
    services/SoundManager.h
)

# Widgets: the popup stack and bases, scene base, fades, translation lookup, popup layout and
# the coin counter: what the views take from the screens' folder.
orrivale_layer(orrivale_widgets
  DEPENDS orrivale_services
  SOURCES
    ui/CoinHud.h
    ui/GamePopupsLayout.cpp
    ui/GamePopupsLayout.h
    ui/GamePopupsSound.cpp
    ui/GamePopupsSound.h
    ui/PopupBase.cpp
    ui/PopupBase.h
    ui/PopupBaseAnimation.cpp
    ui/PopupBaseAnimation.h
    ui/SceneBase.cpp
    ui/SceneBase.h
    ui/SceneType.h
    ui/TranslateManager.cpp
    ui/TranslateManager.h
    ui/UICoin.cpp
    ui/UICoin.h
    ui/UICoinFlight.cpp
    ui/UICoinFlight.h
    ui/UICoinItem.cpp
    ui/UICoinItem.h
    ui/UIFadeOutIn.cpp
    ui/UIFadeOutIn.h
    ui/UIManager.cpp
    ui/UIManager.h
    ui/UIKeyFocus.cpp
    ui/UIKeyFocus.h
    ui/UIPopupBack.cpp
    ui/UIPopupBack.h
)

# Views: the board, tray, effects and HUD; the constellation panel, items and book; the ad views.
orrivale_layer(orrivale_views
  DEPENDS orrivale_widgets
  SOURCES
    ads/UIAdTouchArea.h
    ads/UINativeADItem.cpp
    ads/UINativeADItem.h
    board/BlockManager.cpp
    board/BlockManager.h
    board/BlockKeyControl.cpp
    board/BlockKeyControl.h
    board/BoardTemplates.cpp
    board/BoardTemplates.h
    board/EffectManager.cpp
    board/EffectManager.h
    board/EffectTemplates.cpp
    board/EffectTemplates.h
    board/GameBlock.cpp
    board/GameBlock.h
    board/GameCoinEffect.cpp
    board/GameCoinEffect.h
    board/GameExclamationEffect.cpp
    board/GameExclamationEffect.h
    board/GamePerfectEffect.cpp
    board/GamePerfectEffect.h
    board/GameScore.cpp
    board/GameScore.h
    board/GameStarEffect.cpp
    board/GameStarEffect.h
    board/GameTile.cpp
    board/GameTile.h
    board/HudText.cpp
    board/HudText.h
    board/MapManager.cpp
    board/MapManager.h
    board/SfxHook.cpp
    board/SfxHook.h
    board/UIIngame.cpp
    board/UIIngame.h
    constellation/ConstellationLineItem.cpp
    constellation/ConstellationLineItem.h
    constellation/ConstellationStarItem.cpp
    constellation/ConstellationStarItem.h
    constellation/ConstellationTemplates.cpp
    constellation/ConstellationTemplates.h
    constellation/PanelText.cpp
    constellation/PanelText.h
    constellation/UIConstellationLineItem.cpp
    constellation/UIConstellationLineItem.h
    constellation/UIConstellationStarItem.cpp
    constellation/UIConstellationStarItem.h
    constellation/UIIngameCompleteConstellation.cpp
    constellation/UIIngameCompleteConstellation.h
    constellation/UIIngameConstellation.cpp
    constellation/UIIngameConstellation.h
    constellation/UIPopupConstellation.cpp
    constellation/UIPopupConstellation.h
)

# Screens: the scenes and the game's popups.
orrivale_layer(orrivale_screens
  DEPENDS orrivale_views
  SOURCES
    ui/ConsentLayout.cpp
    ui/ConsentLayout.h
    ui/GamePopups.cpp
    ui/GamePopups.h
    ui/GameServiceScreens.cpp
    ui/GameServiceScreens.h
    ui/GameStartup.cpp
    ui/GameStartup.h
    ui/LanguageSetting.cpp
    ui/LanguageSetting.h
    ui/ResultActions.cpp
    ui/ResultActions.h
    ui/RewardVideo.cpp
    ui/RewardVideo.h
    ui/SceneDailybonus.cpp
    ui/SceneDailybonus.h
    ui/SceneIntro.cpp
    ui/SceneIntro.h
    ui/SceneMain.cpp
    ui/SceneMain.h
    ui/SceneReplay.cpp
    ui/SceneReplay.h
    ui/SceneTermEU.cpp
    ui/SceneTermEU.h
    ui/SceneTermKR.cpp
    ui/SceneTermKR.h
    ui/ServiceLinks.cpp
    ui/ServiceLinks.h
    ui/SettingsRows.cpp
    ui/SettingsRows.h
    ui/UIDailyBonusItem.cpp
    ui/UIDailyBonusItem.h
    ui/UIPopupContinue.cpp
    ui/UIPopupContinue.h
    ui/UIPopupExit.cpp
    ui/UIPopupExit.h
    ui/UIPopupLeaderboard.cpp
    ui/UIPopupLeaderboard.h
    ui/UIPopupNewBlock.cpp
    ui/UIPopupNewBlock.h
    ui/UIPopupNewRecord.cpp
    ui/UIPopupNewRecord.h
    ui/UIPopupNoticeNoAD.cpp
    ui/UIPopupNoticeNoAD.h
    ui/UIPopupPause.cpp
    ui/UIPopupPause.h
    ui/UIPopupRestart.cpp
    ui/UIPopupRestart.h
    ui/UIPopupResult.cpp
    ui/UIPopupResult.h
    ui/UIPopupStats.cpp
    ui/UIPopupStats.h
    ui/UIReplayControls.cpp
    ui/UIReplayControls.h
    ui/ReplayFile.cpp
    ui/ReplayFile.h
    ui/ReplayWatch.cpp
    ui/ReplayWatch.h
    ui/UIPopupSettings.cpp
    ui/UIPopupSettings.h
    ui/UIPopupSettingsText.cpp
    ui/UIPopupSettingsText.h
    ui/UIPopupShop.cpp
    ui/UIPopupShop.h
    ui/UIPopupThanks.cpp
    ui/UIPopupThanks.h
    ui/UIPopupSignIn.cpp
    ui/UIPopupSignIn.h
    ui/UIPopupTutorial.cpp
    ui/UIPopupTutorial.h
    ui/UIStoreNotice.cpp
    ui/UIStoreNotice.h
    ui/ControlsHint.cpp
    ui/ControlsHint.h
    ui/UIToast.cpp
    ui/UIToast.h
    ui/UIpopupReview.cpp
    ui/UIpopupReview.h
)

# The platform seam: what every platform provides, chosen by one Platform::Install().
orrivale_layer(orrivale_platform_seam
  DEPENDS orrivale_engine
  SOURCES
platform/Platform.h
)

# The local implementations of the services: the simulated ad network and consent library, the
# local game service, the system locale, the clipboard share and the analytics file. The desktop
# runs them, and so does the browser (its ads and game service run in the page).
orrivale_layer(orrivale_platform_local
  DEPENDS orrivale_views orrivale_platform_seam
  SOURCES
platform/desktop/AnalyticsFile.cpp
platform/desktop/AnalyticsFile.h
platform/desktop/DesktopNative.cpp
platform/desktop/DesktopNative.h
platform/desktop/DesktopServices.cpp
platform/desktop/DesktopServices.h
platform/desktop/GameServiceDesktop.cpp
platform/desktop/GameServiceDesktop.h
platform/desktop/GameServiceOnline.cpp
platform/desktop/GameServiceOnline.h
platform/desktop/GameServiceStore.cpp
platform/desktop/GameServiceStore.h
platform/desktop/OnlineOutbox.cpp
platform/desktop/OnlineOutbox.h
platform/desktop/OnlineTransport.h
platform/desktop/ShareDesktop.cpp
platform/desktop/ShareDesktop.h
platform/desktop/SimulatedAdCanvas.cpp
platform/desktop/SimulatedAdCanvas.h
platform/desktop/SimulatedAdConfig.cpp
platform/desktop/SimulatedAdConfig.h
platform/desktop/SimulatedAdNetwork.cpp
platform/desktop/SimulatedAdNetwork.h
platform/desktop/SimulatedConsent.cpp
platform/desktop/SimulatedConsent.h
platform/desktop/SimulatedHouseAds.h
)

if(EMSCRIPTEN)
  # The browser: the page's frame loop, persistent storage and share sheet.
  orrivale_layer(orrivale_platform_web
    DEPENDS orrivale_platform_local
    SOURCES
  platform/web/BrowserFiles.cpp
  platform/web/BrowserFiles.h
  platform/web/BrowserLoop.cpp
  platform/web/BrowserLoop.h
  platform/web/BrowserNative.cpp
  platform/web/BrowserNative.h
  platform/web/BrowserShare.cpp
  platform/web/BrowserShare.h
  platform/web/BrowserStorage.cpp
  platform/web/BrowserStorage.h
  platform/web/FetchTransport.cpp
  platform/web/FetchTransport.h
  platform/web/PlatformWeb.cpp
)
  set(ORRIVALE_PLATFORM orrivale_platform_web)
else()
  orrivale_layer(orrivale_platform_desktop
    DEPENDS orrivale_platform_local
    LINKS PkgConfig::HTTPLIB
    SOURCES
  platform/desktop/HttpTransport.cpp
  platform/desktop/HttpTransport.h
  platform/desktop/PlatformDesktop.cpp
)
  set(ORRIVALE_PLATFORM orrivale_platform_desktop)
  # A phone port fills this in; the tests build and run it so the seam it names stays whole.
  if(ORRIVALE_TESTS)
    orrivale_layer(orrivale_platform_phone
      DEPENDS orrivale_services orrivale_platform_seam
      SOURCES
    platform/phone/PlatformPhone.cpp
)
  endif()
endif()

# The game's scenes as the programs register them, and the seams their entry point drives.
orrivale_layer(orrivale_app
  DEPENDS orrivale_screens
  SOURCES
    app/DevHooks.h
    app/FrameLoop.h
    app/GameScenes.cpp
    app/GameScenes.h
)

# The entry point: options, the data folder, the log, the prefs store, the platform and the frame
# loop. Compiled once for both programs.
orrivale_layer(orrivale_main OBJECT
  DEPENDS orrivale_app orrivale_platform_seam
  SOURCES
    app/main.cpp
)

# The players' program: the developer seam answered by hooks that do nothing. It links the
# build's platform beside (CMakeLists.txt).
orrivale_layer(orrivale EXECUTABLE
  DEPENDS orrivale_main
  SOURCES
    app/NoDevHooks.cpp
)

if(ORRIVALE_DEV_HOOKS)
  # Developer hooks: scenarios, scripted drags and input, the ad demo, the service screens and
  # the --dev overlay. Never in what players install.
  orrivale_layer(orrivale_dev
    DEPENDS orrivale_app orrivale_platform_local
    SOURCES
      app/AdDemo.cpp
      app/AdDemo.h
      app/DevHooks.cpp
      app/DevScenario.cpp
      app/DevScenario.h
      app/DevServices.cpp
      app/DevServices.h
      app/InputScript.cpp
      app/InputScript.h
      app/TestTime.cpp
      app/TestTime.h
  )
  if(EMSCRIPTEN)
    # The page's read-outs for the browser tests and the counting operator new: nothing calls
    # them from C++, so their objects go into the program itself, where the linker keeps them.
    orrivale_layer(orrivale_dev_web OBJECT
      DEPENDS orrivale_dev orrivale_platform_web
      SOURCES
        app/WebDebug.cpp
        bench/AllocationCounter.h
    )
  endif()
  # The developers' and the tests' program.
  orrivale_layer(orrivale-dev EXECUTABLE
    DEPENDS orrivale_main orrivale_dev
    SOURCES
  )
  if(TARGET orrivale_dev_web)
    target_link_libraries(orrivale-dev PRIVATE orrivale_dev_web)
  endif()
endif()

# GCC 12 at -O3 (the benchmarks' Release build) reports an overlapping copy inside std::string
# in these files that cannot happen, a known false positive of its -Wrestrict.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(platform/desktop/ShareDesktop.cpp app/DevServices.cpp
    PROPERTIES COMPILE_OPTIONS -Wno-restrict)
endif()
