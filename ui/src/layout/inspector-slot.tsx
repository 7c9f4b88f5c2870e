// The layout's inspector mount point: AppLayout renders <InspectorSlot /> inside the inspector
// region only while the region is shown (an inspector page with the inspector open), so the
// panel's content is never rendered hidden.
export { InspectorPanel as InspectorSlot } from '@/components/inspector/inspector-panel';
