/*
 * Shows a tall picture cut into tiles, which scrolls at its own parallax rate and keeps just the
 * rows near the view loaded. BeginRendering fixes the layer and the scroll reference; each
 * UpdateRendering then turns the camera position into a row range, compares it with the recorded
 * one, and loads rows at the top or unloads them at the bottom. Tiles of a new row arrive one by
 * one, with a single row pending at a time. In track-only mode the same steps merely note a layer
 * per row, until the conversion loads them. EndRendering clears the recorded range, so the next
 * run starts afresh.
 */
#include "Code/LevelLoading/Background.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "Code/LevelLoading/Room.h"
#include "Code/LevelLoading/RoomTemplate.h"
#include "Code/Managers/BackgroundManager.h"
#include "Code/Managers/RoomManager.h"
#include "Code/Managers/ScrollingManager.h"
#include "Code/Managers/SpriteManager.h"
#include "Code/Platform/Platform.h"
#include "Code/Renderables/RectSprite.h"
#include "Code/System/DebugFunctions.h"

namespace {

double FullContentUpperY() {
    return ScrollingManager::Instance->GetCurrentFullContentUpperY();
}

// A missing tile leaves a hole in the picture rather than stopping the game; each file is told once
// per resources folder, however often its row comes back into view.
void LogMissingTileOnce(const std::string& path) {
    static std::set<std::string> told;
    if (told.insert(plat::Platform::Get().ResourcesDir() + "/" + path).second) {
        std::fprintf(stderr, "Background: missing tile %s; drawn without it\n", path.c_str());
    }
}

}  // namespace

std::unique_ptr<Background> Background::New(int kind) {
    return std::unique_ptr<Background>(new Background(kind));
}

// The kind indexes each of the data tables, so it must be a valid index in all of them.
Background::Background(int kind) : m_nKind(kind) {
    const BackgroundManager::BackgroundsData& data = BackgroundManager::GetBackgroundsData();
    m_sFilePathBase = data.m_sFilePathBase[kind];
    m_nStartTransitionYOffset = data.m_nStartTransitionYOffset[kind];
    m_nNumRows = data.m_nNumRows[kind];
    m_nNumPNGRows = data.m_nNumPNGRows[kind];
    m_nNumColumns = data.m_nNumColumns[kind];
    m_nHeight = data.m_nHeight[kind];
    m_nWidth = data.m_nWidth[kind];
    m_nRowHeight = data.m_nRowHeight[kind];
    m_nLastRowHeight = data.m_nLastRowHeight[kind];
    m_nColumnWidth = data.m_nColumnWidth[kind];
    m_nLastColumnWidth = data.m_nLastColumnWidth[kind];
    m_bIsFinalBackground = data.m_bIsFinalBackground[kind];
    m_dParallaxRatio = data.m_dParallaxRatio[kind];
    // The last row may have a height of its own: 3 rows with a row height of 100 and a last row of
    // 40 need a height of 2 * 100 + 40 = 240.
    DebugAssert(m_nHeight == (m_nNumRows - 1) * m_nRowHeight + m_nLastRowHeight,
                "Background: the height is not the sum of the row heights");
    DebugAssert(m_nHeight > kFullContentHeight, "Background: a picture must be taller than the screen");

    m_vTileFormats.assign(m_nNumColumns, std::vector<int>(m_nNumRows, JPG));
    m_vTileSprites.resize(m_nNumColumns);
    for (int column = 0; column < m_nNumColumns; ++column) {
        // The PNG rows are the topmost ones, since row 0 is the top of the picture; the rest stay
        // JPG.
        for (int row = 0; row < m_nNumPNGRows; ++row) {
            m_vTileFormats[column][row] = PNG;
        }
        m_vTileSprites[column].resize(m_nNumRows);
    }
    m_vRowLayers.assign(m_nNumRows, 0);
}

Background::~Background() = default;

// Column 2, row 0 of a PNG row gives the base path followed by "_2_0.png". An empty result means
// there is no file, and LoadTexture_ skips such a tile.
std::string Background::GetTilePath(int column, int row) const {
    const int format = m_vTileFormats[column][row];
    if (format == MISSING) {
        return "";
    }
    return m_sFilePathBase + "_" + std::to_string(column) + "_" + std::to_string(row) +
           (format == PNG ? ".png" : ".jpg");
}

// The picture's bottom edge lies at y 0 and its rows at negative y. With 3 rows of height 100, the
// last one 40, the rows start at -240, -140 and -40.
Vec2D Background::GetTilePosition(int column, int row) const {
    return {double(m_nColumnWidth * column),
            -double(m_nNumRows - row - 1) * m_nRowHeight - double(m_nLastRowHeight)};
}

int Background::GetNumTilesLoaded() const {
    int count = 0;
    for (const auto& column : m_vTileSprites) {
        for (const auto& tile : column) {
            count += tile ? 1 : 0;
        }
    }
    return count;
}

// ---- rendering ----------------------------------------------------------------------------------

void Background::BeginRendering(int layer, bool fromBottom, bool trackOnly, double startShift) {
    SpriteManager& sprites = *SpriteManager::Instance;
    const double upperY = FullContentUpperY();
    sprites.SetLayerParallaxRatio(layer, m_dParallaxRatio);
    // From the bottom the picture fills the screen from below; otherwise it waits just above the
    // screen and scrolls in from the top as the hero climbs.
    sprites.SetCurrentParallaxOffset(layer, fromBottom ? upperY + kFullContentHeight : upperY);
    // The start shift places the rows for another altitude than the camera's without moving the layer.
    m_dStartFullContentScrollOffset =
        fromBottom ? upperY + kFullContentHeight * m_dParallaxRatio - startShift : upperY - startShift;
    m_nLayer = layer;
    _m_bTrackOnlyMode = trackOnly;
    if (trackOnly) {
        // Layer 0 means "no layer" in the tracking list as in m_vRowLayers, so a row that is to be
        // shown needs a layer other than 0.
        _m_vTrackingLayers.assign(m_nNumRows, 0);
    } else {
        _m_vTrackingLayers.clear();
    }
}

double Background::GetViewHeight() {
    const Room* room = RoomManager::Instance ? RoomManager::Instance->GetCurrentRoom() : nullptr;
    if (!room) {
        return kFullContentHeight;
    }
    if (room->_m_pRoomTemplate && room->_m_pRoomTemplate->_m_nDifficulty == RoomTemplate::SECRET) {
        return kFullContentHeight * 2.5;
    }
    // The rows that would show if the camera came back down to the room's bottom stay loaded.
    const double toRoomBottom = room->GetRoomBottom() - FullContentUpperY();
    // The lower limit counts once the room's bottom is near or above the top of the view, where
    // the distance becomes small or negative.
    return std::max(kFullContentHeight, toRoomBottom + ScrollingManager::_m_dManualScrollThreshold + 45 + 8);
}

// Turns the camera position into rows, clamped to the picture. Take 10 rows of 100 and a view of
// 300: at v = -300 the raw range 6 to 11 becomes 6 to 9 with ON_TOP_SCREEN, at v = -900 it is 0 to
// 5 with ON_ENTIRE_SCREEN, and at v = -1000 the raw -1 to 4 becomes 0 to 4 with ON_BOTTOM_SCREEN.
Background::VisibleRange Background::GetVisibleRange(double viewHeight) const {
    // The picture y at the top edge of the full content area.
    const double v = (FullContentUpperY() - m_dStartFullContentScrollOffset) / m_dParallaxRatio;
    // One extra row on either side gives a row time to load its tiles before it comes into view.
    VisibleRange range{int(std::floor((m_nHeight + v) / m_nRowHeight)) - 1,
                       int(std::floor((m_nHeight + v + viewHeight) / m_nRowHeight)) + 1, ON_ENTIRE_SCREEN};
    if (range.bottom < 0) {
        // The two states outside the picture are decided on the raw values; after the clamping
        // below they could no longer be told apart from an edge row in view.
        range.state = SCROLLED_OUT;
    } else if (range.top > m_nNumRows - 1) {
        range.state = NOT_SCROLLED_IN;
    }
    if (range.top < 0) {
        range.top = 0;
        if (range.state != SCROLLED_OUT) {
            range.state = ON_BOTTOM_SCREEN;
        }
    }
    // Tested second, so a view taller than the picture reports its bottom edge.
    if (range.bottom > m_nNumRows - 1) {
        range.bottom = m_nNumRows - 1;
        if (range.state != NOT_SCROLLED_IN) {
            range.state = ON_TOP_SCREEN;
        }
    }
    // A picture that has scrolled out still reports row 0 as its bottom. Scrolling alone therefore
    // never unloads row 0; that is left to EndRendering or Restore. The top is not limited in the
    // same way and may lie past the last row before the picture scrolls in.
    range.bottom = std::max(range.bottom, 0);
    return range;
}

Background::BackgroundScreenState Background::UpdateRendering(double frameTime) {
    // An empty index marks the first update since BeginRendering or the last EndRendering.
    if (!m_nTopRowIndexLoaded) {
        // The first rows come at once.
        const VisibleRange first = GetVisibleRange(kFullContentHeight);
        if (first.state == ON_TOP_SCREEN || first.state == ON_ENTIRE_SCREEN ||
            first.state == ON_BOTTOM_SCREEN) {
            for (int row = first.top; row <= first.bottom; ++row) {
                LoadRow_(row, m_nLayer, true);
            }
        }
        // Recorded even when nothing was loaded, because the loops below count down from these
        // values.
        m_nTopRowIndexLoaded = first.top;
        m_nBottomRowIndexLoaded = first.bottom;
    }

    // The taller view only delays unloading. Both loops below count downwards, so rows it adds at
    // the bottom are not loaded for it.
    const VisibleRange visible = GetVisibleRange(GetViewHeight());
    // During a climb the picture only moves down the screen: rows come at the top and go at the
    // bottom. A camera that comes back down within the room stays inside the extended view, and
    // respawns go through restore points.
    while (visible.top < *m_nTopRowIndexLoaded) {
        // A jump over several rows is caught up one by one: from a recorded top of 5 to a visible
        // top of 3, row 4 is loaded and then row 3.
        const int row = --*m_nTopRowIndexLoaded;
        // While the picture is still above the screen the recorded top can lie past the last row;
        // those steps merely count down.
        if (row <= m_nNumRows - 1) {
            LoadRow_(row, m_nLayer, false);
        }
    }
    while (visible.bottom < *m_nBottomRowIndexLoaded) {
        // A range recorded below the picture (top past the last row) holds nothing to unload.
        if (*m_nBottomRowIndexLoaded >= *m_nTopRowIndexLoaded) {
            UnloadRow_(*m_nBottomRowIndexLoaded);
        }
        --*m_nBottomRowIndexLoaded;
    }

    // At most one tile is loaded per update, which spreads the cost of a row over several frames.
    // A row begun by the loop above has its timer already full, so it gets its first tile in this
    // same call.
    if (_m_bLoadingRow) {
        _m_dTextureLoadTimer += frameTime;
        if (_m_dTextureLoadTimer >= _m_dTimeBetweenTextureLoads) {
            LoadTexture_(_m_nNextColumnToLoad, _m_nLoadingRow, _m_nLoadingLayer);
            ++_m_nNextColumnToLoad;
            _m_dTextureLoadTimer = 0;
            if (_m_nNextColumnToLoad >= m_nNumColumns) {
                StopLoadingRow_();
            }
        }
    }
    return visible.state;
}

void Background::EndRendering() {
    // UnloadRow_ also stops the pending load, which would otherwise carry on in a later update.
    if (_m_bLoadingRow) {
        UnloadRow_(_m_nLoadingRow);
    }
    // In track-only mode the rows are just notes, and clearing the list below drops them.
    if (!_m_bTrackOnlyMode) {
        for (int row = 0; row < m_nNumRows; ++row) {
            if (IsRowLoaded_(row)) {
                UnloadRow_(row);
            }
        }
    }
    m_nLayer = 0;
    m_dStartFullContentScrollOffset = 0;
    m_nTopRowIndexLoaded.reset();
    m_nBottomRowIndexLoaded.reset();
    _m_bTrackOnlyMode = false;
    _m_vTrackingLayers.clear();
}

void Background::SwitchRenderLayer(int layer) {
    SpriteManager& sprites = *SpriteManager::Instance;
    // The new layer takes over the scroll state of the old one before any tile moves, so the
    // picture keeps its place. m_nLayer must still name the old layer here, which is why it is set
    // last.
    sprites.SetLayerParallaxRatio(layer, sprites.GetLayerParallaxRatio(m_nLayer));
    sprites.SetCurrentParallaxOffset(layer, sprites.GetCurrentParallaxOffset(m_nLayer));
    for (int row = 0; row < m_nNumRows; ++row) {
        if (!IsRowLoaded_(row) || m_vRowLayers[row] == layer) {
            continue;
        }
        m_vRowLayers[row] = layer;
        for (int column = 0; column < m_nNumColumns; ++column) {
            if (RectSprite* tile = m_vTileSprites[column][row].get()) {
                sprites.AddRenderableToLayer(tile, layer);
            }
        }
    }
    m_nLayer = layer;
    // Tiles of the pending row that are still to come must follow their row to the new layer.
    if (_m_bLoadingRow) {
        _m_nLoadingLayer = layer;
    }
}

// ---- track-only mode ----------------------------------------------------------------------------

void Background::SetTrackedRenderLayerOfLoadedRowsAboveAltitude(double altitude, int layer) {
    // Needs track-only mode and at least one update, since that update records the range;
    // otherwise nothing happens.
    if (!m_nTopRowIndexLoaded || _m_vTrackingLayers.empty()) {
        return;
    }
    for (int row = std::max(0, *m_nTopRowIndexLoaded);
         row <= std::min(*m_nBottomRowIndexLoaded, m_nNumRows - 1); ++row) {
        const double referenceY =
            row == m_nNumRows - 1 ? 0.0 : -double(m_nNumRows - row - 1) * m_nRowHeight + m_nLastRowHeight;
        if (referenceY < altitude / m_dParallaxRatio) {
            _m_vTrackingLayers[row] = layer;
        }
    }
}

void Background::ConvertFromTrackOnlyToRendering() {
    DebugAssert(_m_bTrackOnlyMode, "Background::ConvertFromTrackOnlyToRendering outside track-only mode");
    // The mode has to end before the loop, or LoadRow_ would note the rows again instead of
    // loading them.
    _m_bTrackOnlyMode = false;
    const std::vector<int> tracked = std::move(_m_vTrackingLayers);
    _m_vTrackingLayers.clear();
    // Each row finishes the one before it at once; the last one comes tile by tile.
    for (int row = 0; row < int(tracked.size()); ++row) {
        // For tracked layers 0, 3, 3, 5, row 0 is skipped, row 1 is begun and completed when row 2
        // begins, row 2 likewise when row 3 begins, and row 3 is left pending on layer 5.
        if (tracked[row] != 0) {
            LoadRow_(row, tracked[row], false);
        }
    }
}

// ---- rows and tiles -----------------------------------------------------------------------------

void Background::LoadRow_(int row, int layer, bool atOnce) {
    if (_m_bTrackOnlyMode) {
        DebugAssert(_m_vTrackingLayers[row] == 0, "Background: a tracked row loaded twice");
        _m_vTrackingLayers[row] = layer;
        return;
    }
    // The loading fields describe a single row, so the pending one is completed first; overwriting
    // them would leave it with missing tiles for as long as it is shown.
    FinishLoadingRow_();
    m_vRowLayers[row] = layer;
    if (atOnce) {
        for (int column = 0; column < m_nNumColumns; ++column) {
            LoadTexture_(column, row, layer);
        }
        return;
    }
    // The first tile comes at the next update.
    _m_bLoadingRow = true;
    _m_nLoadingRow = row;
    _m_nNextColumnToLoad = 0;
    _m_nLoadingLayer = layer;
    // A full timer makes the first tile due at once instead of after one more interval.
    _m_dTextureLoadTimer = _m_dTimeBetweenTextureLoads;
}

void Background::LoadTexture_(int column, int row, int layer) {
    std::unique_ptr<RectSprite>& slot = m_vTileSprites[column][row];
    // A tile that is already there is kept, so running over a partly filled row again neither
    // reloads it nor adds it to the layer twice.
    if (slot) {
        return;
    }
    const std::string path = GetTilePath(column, row);
    if (path.empty() || !plat::Platform::Get().ResourcePath(path)) {
        LogMissingTileOnce(path);
        return;
    }
    slot = RectSprite::New(path, GetTilePosition(column, row));
    if (!slot) {
        LogMissingTileOnce(path);
        return;
    }
    // The layer gets a plain pointer; the slot owns the sprite, and emptying the slot ends it.
    SpriteManager::Instance->AddRenderableToLayer(slot.get(), layer);
}

void Background::UnloadRow_(int row) {
    if (_m_bTrackOnlyMode) {
        DebugAssert(_m_vTrackingLayers[row] != 0, "Background: an untracked row unloaded");
        _m_vTrackingLayers[row] = 0;
        return;
    }
    // The pending load must stop before the slots are emptied, or later updates would put tiles
    // back into a row that was given up.
    if (_m_bLoadingRow && _m_nLoadingRow == row) {
        StopLoadingRow_();
    }
    for (int column = 0; column < m_nNumColumns; ++column) {
        // The drawable leaves its layer as it goes.
        m_vTileSprites[column][row].reset();
    }
    // Back to 0, the mark of a row without a layer.
    m_vRowLayers[row] = 0;
}

void Background::FinishLoadingRow_() {
    if (!_m_bLoadingRow) {
        return;
    }
    // The columns before this one have had their turn already.
    for (int column = _m_nNextColumnToLoad; column < m_nNumColumns; ++column) {
        LoadTexture_(column, _m_nLoadingRow, _m_nLoadingLayer);
    }
    StopLoadingRow_();
}

void Background::StopLoadingRow_() {
    // Ends the pending load without touching tiles that have arrived; -1 is never a valid row or
    // column.
    _m_bLoadingRow = false;
    _m_nLoadingRow = -1;
    _m_nNextColumnToLoad = -1;
    _m_nLoadingLayer = -1;
    _m_dTextureLoadTimer = 0;
}

// ---- restore points -----------------------------------------------------------------------------

int Background::CreateRestorePoint() {
    // A point holds the row range and a layer per row, with no place for a half-loaded row, so the
    // pending one is completed first.
    FinishLoadingRow_();
    auto point = std::make_unique<RestorePoint>();
    point->nTopRowIndexLoaded = m_nTopRowIndexLoaded;
    point->nBottomRowIndexLoaded = m_nBottomRowIndexLoaded;
    point->dStartFullContentScrollOffset = m_dStartFullContentScrollOffset;
    point->nLayer = m_nLayer;
    if (m_nTopRowIndexLoaded) {
        for (int row = *m_nTopRowIndexLoaded; row <= *m_nBottomRowIndexLoaded; ++row) {
            // Entry i belongs to row top + i. A range whose top lies past its bottom, as before
            // the picture scrolls in, gives an empty list.
            point->vRowLayers.push_back(IsRowLoaded_(row) ? m_vRowLayers[row] : 0);
        }
    }
    return m_RestorePointAlloc.AddObject(std::move(point));
}

void Background::Restore(int restorePointID) {
    const RestorePoint* point = m_RestorePointAlloc.GetObject(restorePointID);
    if (!point || !m_RestorePointAlloc.IsIDActive(restorePointID)) {
        DebugAssert(false, "Background::Restore of an unknown point " + std::to_string(restorePointID));
        return;
    }
    // A row caught halfway is dropped whole; if the point shows it, the loop below begins it
    // again.
    if (_m_bLoadingRow) {
        UnloadRow_(_m_nLoadingRow);
    }
    // A point made before the first update has no range. The defaults 0 and -1 make the first loop
    // empty, and the second one then unloads whatever is loaded.
    const int top = point->nTopRowIndexLoaded.value_or(0);
    const int bottom = point->nBottomRowIndexLoaded.value_or(-1);
    for (int row = top; row <= bottom; ++row) {
        const int layer = point->vRowLayers[row - top];
        if (row < 0 || row >= m_nNumRows) {
            continue;
        }
        if (layer == 0) {
            // Not shown when the point was made.
            if (IsRowLoaded_(row)) {
                UnloadRow_(row);
            }
            continue;
        }
        // A row already on the right layer keeps its tiles, so restoring to a nearby place loads
        // little.
        if (IsRowLoaded_(row) && m_vRowLayers[row] == layer) {
            continue;
        }
        if (IsRowLoaded_(row)) {
            UnloadRow_(row);
        }
        // Each call completes the row begun before it, so when Restore returns at most the last
        // row is still waiting for tiles.
        LoadRow_(row, layer, false);
    }
    for (int row = 0; row < m_nNumRows; ++row) {
        if ((row < top || row > bottom) && IsRowLoaded_(row)) {
            UnloadRow_(row);
        }
    }
    // The range has to match the rows set up above, as the next UpdateRendering counts on from it.
    // The layer's parallax offset in SpriteManager is not changed here.
    m_nTopRowIndexLoaded = point->nTopRowIndexLoaded;
    m_nBottomRowIndexLoaded = point->nBottomRowIndexLoaded;
    m_dStartFullContentScrollOffset = point->dStartFullContentScrollOffset;
    m_nLayer = point->nLayer;
}

void Background::FreeRestorePoint(int restorePointID) {
    // An id that is not active, such as one freed before, is ignored.
    if (m_RestorePointAlloc.IsIDActive(restorePointID)) {
        m_RestorePointAlloc.FreeObject(restorePointID);
    }
}
