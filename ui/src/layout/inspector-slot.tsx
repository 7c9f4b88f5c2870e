// The layout's inspector mount point: AppLayout renders <InspectorSlot /> inside the inspector
// region only while the region is shown (an inspector page with the inspector open), so the
// panel's content is never rendered hidden. Read the region with useInspectorRegion() and the
// selection with useAppStore((s) => s.selectedItem). The inspector replaces this file's body
// with a re-export of its panel.
export function InspectorSlot() {
  return null;
}
