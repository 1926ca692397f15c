#pragma once
// One of the seven tall parallax pictures behind the climb, cut into a grid of tiles. Only the rows
// near the shown screen are loaded: they come in one tile every 0.3 s as the picture scrolls into view
// and leave when it scrolls away below. In track-only mode nothing is drawn and only the rows that
// would be loaded are noted, so the manager can replay a climb to a starting altitude quickly.
//
// Picture coordinates: in its layer the picture's bottom edge lies at y 0 and its top edge at minus
// its height; row 0 is the top row.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Code/Math/Vec2D.h"
#include "Code/System/DataStructures/IndexRecyclingArray.h"

class RectSprite;

class Background {
public:
    enum BackgroundTileFormat : int {
        MISSING = 1,
        PNG = 2,
        JPG = 3,
    };
    // The view here is extended by one row above and below.
    enum BackgroundScreenState : int {
        ON_ENTIRE_SCREEN = 1,
        ON_TOP_SCREEN = 2,     // the picture's bottom edge lies within the view
        ON_BOTTOM_SCREEN = 3,  // the picture's top edge lies within the view
        NOT_SCROLLED_IN = 4,   // the view lies wholly below the picture
        SCROLLED_OUT = 5,      // the view lies wholly above the picture
    };

    static constexpr double _m_dTimeBetweenTextureLoads = 0.3;
    static constexpr double kFullContentHeight = 570;

    struct RestorePoint {
        std::optional<int> nTopRowIndexLoaded;
        std::optional<int> nBottomRowIndexLoaded;
        double dStartFullContentScrollOffset = 0;
        int nLayer = 0;
        std::vector<int> vRowLayers;  // by row of the loaded range, from its top
    };

    // kind is a BackgroundManager::BackgroundKind from HOUSE to CELESTIAL.
    static std::unique_ptr<Background> New(int kind);
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    int GetBackgroundHeight() const { return m_nHeight; }

    void BeginRendering(int layer, bool fromBottom, bool trackOnly, double startShift = 0);
    // Once per active frame between BeginRendering and EndRendering, with the frame time.
    BackgroundScreenState UpdateRendering(double frameTime);
    void EndRendering();
    // The picture stays where it was on the screen.
    void SwitchRenderLayer(int layer);
    void SetTrackedRenderLayerOfLoadedRowsAboveAltitude(double altitude, int layer);
    void ConvertFromTrackOnlyToRendering();

    int CreateRestorePoint();
    void Restore(int restorePointID);
    void FreeRestorePoint(int restorePointID);

    // The tile's file in the resources folder and its upper-left corner in the picture.
    std::string GetTilePath(int column, int row) const;
    Vec2D GetTilePosition(int column, int row) const;
    // How far below the full content area's top the rows stay loaded.
    static double GetViewHeight();
    struct VisibleRange {
        int top;
        int bottom;
        BackgroundScreenState state;
    };
    // For the current camera and the given view height.
    VisibleRange GetVisibleRange(double viewHeight) const;

    // The row's layer while its tiles are shown or loading, 0 otherwise.
    int GetRowLayer(int row) const { return m_vRowLayers[row]; }
    int GetNumTilesLoaded() const;
    int GetRestorePointCount() const { return m_RestorePointAlloc.Size(); }

    int m_nKind;
    std::string m_sFilePathBase;
    int m_nStartTransitionYOffset;
    int m_nNumRows;
    int m_nNumPNGRows;
    int m_nNumColumns;
    int m_nHeight;
    int m_nWidth;
    int m_nRowHeight;
    int m_nLastRowHeight;
    int m_nColumnWidth;
    int m_nLastColumnWidth;
    bool m_bIsFinalBackground;
    double m_dParallaxRatio;

    std::vector<std::vector<int>> m_vTileFormats;                          // by column, then row
    std::vector<std::vector<std::unique_ptr<RectSprite>>> m_vTileSprites;  // by column, then row
    int m_nLayer = 0;
    double m_dStartFullContentScrollOffset = 0;
    std::optional<int> m_nTopRowIndexLoaded;
    std::optional<int> m_nBottomRowIndexLoaded;
    IndexRecyclingArray<RestorePoint> m_RestorePointAlloc;

    bool _m_bTrackOnlyMode = false;
    std::vector<int> _m_vTrackingLayers;  // by row
    bool _m_bLoadingRow = false;
    int _m_nLoadingRow = -1;
    int _m_nNextColumnToLoad = -1;
    int _m_nLoadingLayer = -1;
    double _m_dTextureLoadTimer = 0;

private:
    explicit Background(int kind);

    bool IsRowLoaded_(int row) const { return row >= 0 && row < m_nNumRows && m_vRowLayers[row] != 0; }
    void LoadRow_(int row, int layer, bool atOnce);
    void LoadTexture_(int column, int row, int layer);
    void UnloadRow_(int row);
    // The row being loaded gets its remaining tiles now and stops loading.
    void FinishLoadingRow_();
    void StopLoadingRow_();

    // A row is loaded from the moment its loading starts until it is unloaded; kept apart from the
    // tiles so that a tile whose file is missing never hides the rest of its row.
    std::vector<int> m_vRowLayers;  // by row; 0 when not loaded
};
